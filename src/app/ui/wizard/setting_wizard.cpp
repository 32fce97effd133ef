/*
 * Translates the base class's step sequence into calls on 2D widgets: the SettingPanel of a step,
 * the Panel on the same object, and the back button. Step indices are not checked, so they must
 * lie between 0 and StepCount() - 1. Empty references are skipped, and a step fade that has
 * nothing to fade still runs its callback, because the sequence waits for it.
 */
#include "app/ui/wizard/setting_wizard.h"

#include "app/core/app_main.h"
#include "app/core/utils.h"
#include "app/ui/panels/ui_utils.h"
#include "engine/core/log.h"
#include "engine/ui2d/graphic.h"

namespace UI {

void SettingWizard::Place() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* canvas = app ? app->canvas.get() : nullptr;
    // Without a canvas the wizard stays where it is, and the base class still goes on to set up
    // the steps.
    if (!canvas) {
        engine::Log::Warning("SettingWizard: no canvas to show on");
        return;
    }
    gameObject().transform().SetParent(&canvas->transform(), false);
    // Under whatever the canvas already shows: a message box stays on top of the wizard.
    gameObject().transform().SetAsFirstSibling();
}

Services::EventDispatcher<UI::EventType>* SettingWizard::StepPanel(int i) const {
    // Gives the dispatcher pointer that StepResult compares with the event's target to tell
    // whether the current step answered.
    return panels[static_cast<size_t>(i)].get();
}

Panel* SettingWizard::StepBase(int i) const {
    SettingPanel* step = panels[static_cast<size_t>(i)].get();
    // Null covers both a missing step and a step without a Panel; callers treat the two alike.
    return step ? Services::Utils::GetComponent<Panel>(&step->gameObject()) : nullptr;
}

void SettingWizard::StepButtons(int i, bool on) {
    if (SettingPanel* step = panels[static_cast<size_t>(i)].get()) step->SetButtonEnabled(on);
}

void SettingWizard::StepShow(int i) {
    if (SettingPanel* step = panels[static_cast<size_t>(i)].get()) step->OnShow();
}

void SettingWizard::StepHide(int i) {
    if (SettingPanel* step = panels[static_cast<size_t>(i)].get()) step->OnHide();
}

void SettingWizard::StepActive(int i, bool active) {
    if (SettingPanel* step = panels[static_cast<size_t>(i)].get())
        step->gameObject().SetActive(active);
}

void SettingWizard::StepAlpha(int i, float a) {
    if (Panel* base = StepBase(i)) base->setAlpha(a);
}

void SettingWizard::StepFadeOut(int i, float time, std::function<void()> done) {
    if (Panel* base = StepBase(i)) {
        base->FadeOut(time, std::move(done));
    } else if (done) {
        // Dropping done here would keep EnterStep from running and leave the wizard locked in its
        // changing state.
        done();
    }
}

void SettingWizard::StepFadeIn(int i, float time, std::function<void()> done) {
    if (Panel* base = StepBase(i)) {
        base->FadeIn(time, std::move(done));
    } else if (done) {
        done();
    }
}

void SettingWizard::ApplyChildAlpha(float a) {
    for (const auto& child : children) {
        engine::GameObject* obj = child.get();
        if (!obj) continue;
        // Image and text are tested separately, so an object carrying both has both faded.
        if (auto* image = obj->GetComponent<engine::Image>()) UIUtils::SetAlpha(image, a);
        if (auto* text = obj->GetComponent<engine::Text>()) UIUtils::SetAlpha(text, a);
    }
}

void SettingWizard::BackSetUp() {
    engine::Button* back = btnBack.get();
    if (!back) return;
    // The button stays off and hidden until the base class fades it in on reaching step 1.
    back->setEnabled(false);
    UIUtils::SetVisibility(back, false);
    // The listener holds a Ref instead of this, so a press that comes after the wizard is gone
    // does nothing.
    engine::Ref<SettingWizard> self(this);
    back->onClick.AddListener([self] {
        if (SettingWizard* w = self.get()) w->BackPress();
    });
}

void SettingWizard::BackSwitch(bool on) {
    if (engine::Button* back = btnBack.get()) back->setEnabled(on);
}

void SettingWizard::BackFadeIn(float time, std::function<void()> done) {
    // Without a button done is dropped, which is harmless to the sequence: the base class uses it
    // only to switch this same button on.
    if (engine::Button* back = btnBack.get()) UIUtils::FadeIn(back, time, std::move(done));
}

void SettingWizard::BackFadeOut(float time) {
    if (engine::Button* back = btnBack.get()) UIUtils::FadeOut(back, time);
}

}  // namespace UI
