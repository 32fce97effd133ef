#pragma once
// The VR settings view: 3D pages with their VRPanels where the scene template puts them, a gaze
// back button. The rig presses a gaze button whatever its component state, so the back button's
// collider goes off for the close: a second press cannot give a second Result.
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/setting_menu/setting_menu_base.h"

namespace UI {

class VRSettingMenu : public SettingMenuBase {
  public:
    // Decoration: each child's material alpha follows the view's. Set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<VRButton> btnBack;

  protected:
    void SubscribeBack() override;
    size_t requiredPages() const override { return 3; }
    void ApplyChildAlpha(float alpha) override;
    void SetPageAlpha(size_t i, float alpha) override;
    void SetPageRender(size_t i, bool on) override;
    void FadePageOut(size_t i, float time, std::function<void()> done) override;
    void FadePageIn(size_t i, float time, std::function<void()> done) override;
    void BackAtStart() override;
    void BackOpened() override;
    void SetBackEnabled(bool on) override;
    void BackClosing() override;

  private:
    void BackPress(const Services::EventDispatcher<Types::VRButtonEventType>::Event& e);
};

}  // namespace UI
