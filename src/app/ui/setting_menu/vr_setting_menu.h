#pragma once
// The VR settings view: 3D pages with their VRPanels where the scene template puts them, a gaze
// back button. The rig presses a gaze button whatever its component state, so the back button's
// collider goes off for the close: a second press cannot give a second Result.
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/setting_menu/setting_menu_base.h"

namespace UI {

class VRSettingMenu : public SettingMenuBase {
  public:
    // Decoration: each child's material alpha follows the view's. Set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<VRButton> btnBack;

  protected:
    size_t requiredPages() const override { return 3; }
    void ApplyChildAlpha(float alpha) override;
    IPressable& back() override { return _back; }

  private:
    GazePressable _back{btnBack};
};

}  // namespace UI
