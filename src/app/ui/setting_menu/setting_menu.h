#pragma once
// The touch settings view (UI.SettingMenu): 2D pages with their Panels under the application's
// canvas, a 2D back button, decoration whose graphics take the view's alpha. It sits on the
// scene's root object, so the whole scene moves under the canvas and still goes with the scene
// when the scene is left.
#include "app/ui/panels/pressable.h"
#include "app/ui/setting_menu/setting_menu_base.h"

namespace UI {

class SettingMenu : public SettingMenuOf<TouchPressable> {
  protected:
    void Place() override;
    size_t requiredPages() const override { return 5; }
    void ApplyChildAlpha(float alpha) override;
};

}  // namespace UI
