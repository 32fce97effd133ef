#pragma once
// The VR settings view: 3D pages with their VRPanels where the scene template puts them, a gaze
// back button, decoration whose material alpha follows the view's. The rig presses a gaze button
// whatever its component state, so the back button's collider goes off for the close: a second
// press cannot give a second Result.
#include "app/ui/panels/pressable.h"
#include "app/ui/setting_menu/setting_menu_base.h"

namespace UI {

class VRSettingMenu : public SettingMenuOf<GazePressable> {
  protected:
    size_t requiredPages() const override { return 3; }
    void ApplyChildAlpha(float alpha) override;
};

}  // namespace UI
