#include "app/ui/setting_menu/vr_setting_menu.h"

#include "app/content/records/types.h"
#include "app/core/sound_service.h"
#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/core/log.h"

namespace UI {
namespace {

VRPanel* PanelOf(const std::vector<engine::Ref<engine::GameObject>>& panels, size_t i) {
    if (i >= panels.size() || !panels[i]) return nullptr;
    return panels[i]->GetComponent<VRPanel>();
}

}  // namespace

void VRSettingMenu::SubscribeBack() {
    VRButton* back = btnBack.get();
    if (!back) {
        engine::Log::Error("the settings view has no back button");
        return;
    }
    back->AddEventListener(Types::VRButtonEventType::Press,
                           Services::EventDispatcher<Types::VRButtonEventType>::Delegate::Bind(
                               this, &VRSettingMenu::BackPress));
}

void VRSettingMenu::BackPress(
    const Services::EventDispatcher<Types::VRButtonEventType>::Event& /*e*/) {
    if (!opened() || changing() || closing()) return;
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
    BackPressed();
}

void VRSettingMenu::ApplyChildAlpha(float alpha) {
    for (const auto& child : children) {
        if (child) D3Utils::SetAlpha(child.get(), alpha);
    }
}

void VRSettingMenu::SetPageAlpha(size_t i, float alpha) {
    if (VRPanel* p = PanelOf(panels, i)) p->setAlpha(alpha);
}

void VRSettingMenu::SetPageRender(size_t i, bool on) {
    if (VRPanel* p = PanelOf(panels, i)) p->setRenderEnabled(on);
}

void VRSettingMenu::FadePageOut(size_t i, float time, std::function<void()> done) {
    if (VRPanel* p = PanelOf(panels, i)) {
        p->FadeOut(time, std::move(done));
    } else if (done) {
        done();
    }
}

void VRSettingMenu::FadePageIn(size_t i, float time, std::function<void()> done) {
    if (VRPanel* p = PanelOf(panels, i)) {
        p->FadeIn(time, std::move(done));
    } else if (done) {
        done();
    }
}

void VRSettingMenu::BackAtStart() {
    if (VRButton* back = btnBack.get()) {
        D3Utils::SetAlpha(&back->gameObject(), 0);
        back->setColliderEnabled(false);
    }
}

void VRSettingMenu::BackOpened() {
    if (VRButton* back = btnBack.get()) back->setColliderEnabled(true);
}

void VRSettingMenu::SetBackEnabled(bool on) {
    if (VRButton* back = btnBack.get()) back->setEnabled(on);
}

void VRSettingMenu::BackClosing() {
    if (VRButton* back = btnBack.get()) back->setColliderEnabled(false);
}

}  // namespace UI
