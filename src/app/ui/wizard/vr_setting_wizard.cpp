/*
 * Carries out the base class's step sequence on 3D panels and a gaze button. A step's buttons and
 * its show and hide calls go to its VRSettingPanel, while alpha and fades go to the VRPanel on the
 * same object. Step indices are not checked, so they must be valid positions in panels. A step
 * fade without a VRPanel runs its callback at once, so that the sequence goes on.
 */
#include "app/ui/wizard/vr_setting_wizard.h"

#include "app/core/app_main.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/core/utils.h"
#include "app/ui/panels/d3_utils.h"

namespace UI {

// Moves nothing: it only switches the camera's cursor on, and does nothing if the application, the
// rig or its camera component is missing.
void VRSettingWizard::Place() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    if (auto* camera = rig ? rig->GetComponent<CameraSet::ICamera>() : nullptr)
        camera->setCursorEnabled(true);
}

Services::EventDispatcher<UI::EventType>* VRSettingWizard::StepPanel(int i) const {
    return panels[static_cast<size_t>(i)].get();
}

VRPanel* VRSettingWizard::StepBase(int i) const {
    VRSettingPanel* step = panels[static_cast<size_t>(i)].get();
    // Null means that either the step or its VRPanel is missing; the alpha and fade hooks handle
    // both the same way.
    return step ? Services::Utils::GetComponent<VRPanel>(&step->gameObject()) : nullptr;
}

void VRSettingWizard::StepButtons(int i, bool on) {
    if (VRSettingPanel* step = panels[static_cast<size_t>(i)].get()) step->SetButtonEnabled(on);
}

void VRSettingWizard::StepShow(int i) {
    if (VRSettingPanel* step = panels[static_cast<size_t>(i)].get()) step->OnShow();
}

void VRSettingWizard::StepHide(int i) {
    if (VRSettingPanel* step = panels[static_cast<size_t>(i)].get()) step->OnHide();
}

void VRSettingWizard::StepActive(int i, bool active) {
    if (VRSettingPanel* step = panels[static_cast<size_t>(i)].get())
        step->gameObject().SetActive(active);
}

void VRSettingWizard::StepAlpha(int i, float a) {
    if (VRPanel* base = StepBase(i)) base->setAlpha(a);
}

void VRSettingWizard::StepFadeOut(int i, float time, std::function<void()> done) {
    if (VRPanel* base = StepBase(i)) {
        base->FadeOut(time, std::move(done));
    } else if (done) {
        // Stands in for the end of the fade; without it EnterStep would not run and presses would
        // stay locked out.
        done();
    }
}

void VRSettingWizard::StepFadeIn(int i, float time, std::function<void()> done) {
    if (VRPanel* base = StepBase(i)) {
        base->FadeIn(time, std::move(done));
    } else if (done) {
        // Without this call the step's buttons would stay off and _changing would never be
        // cleared.
        done();
    }
}

void VRSettingWizard::ApplyChildAlpha(float a) {
    // Entries that are gone or have no Renderer are left out before the alpha is set.
    for (const auto& child : children)
        if (engine::GameObject* obj = child.get(); obj && obj->GetComponent<engine::Renderer>())
            D3Utils::SetAlpha(obj, a);
}

void VRSettingWizard::BackSetUp() {
    VRButton* back = btnBack.get();
    if (!back) return;
    // Hiding alone is not enough, since the gaze could still hit a live collider.
    back->setColliderEnabled(false);
    D3Utils::SetVisibility(&back->gameObject(), false);
    back->AddEventListener(Types::VRButtonEventType::Press,
                           VRButton::Delegate::Bind(this, &VRSettingWizard::BackPressed));
}

// Only adapts the signature: the button's event is dropped and the base class decides whether the
// press counts.
void VRSettingWizard::BackPressed(const VRButton::Event&) {
    BackPress();
}

void VRSettingWizard::BackSwitch(bool on) {
    // Only the collider changes here; showing and hiding belong to the fades.
    if (VRButton* back = btnBack.get()) back->setColliderEnabled(on);
}

void VRSettingWizard::BackFadeIn(float time, std::function<void()> done) {
    VRButton* back = btnBack.get();
    // With no button done is dropped; it would only have switched this button's collider on.
    if (!back) return;
    D3Utils::FadeIn(&back->gameObject(), time, std::move(done));
    // The fade switches the collider on with the renderer; it takes presses only at its end.
    back->setColliderEnabled(false);
}

void VRSettingWizard::BackFadeOut(float time) {
    // The base class calls BackSwitch(false) before each fade-out, so the collider is already off
    // while the button disappears.
    if (VRButton* back = btnBack.get()) D3Utils::FadeOut(&back->gameObject(), time);
}

}  // namespace UI
