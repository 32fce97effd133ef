#pragma once
// The touch settings view (UI.SettingMenu): 2D pages with their Panels under the application's
// canvas, a 2D back button. It sits on the scene's root object, so the whole scene moves under
// the canvas and still goes with the scene when the scene is left.
#include <vector>

#include "app/ui/panels/pressable.h"
#include "app/ui/setting_menu/setting_menu_base.h"
#include "engine/ui2d/button.h"

namespace UI {

class SettingMenu : public SettingMenuBase {
  public:
    // Decoration: each child's graphic takes the view's alpha. Set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<engine::Button> btnBack;

  protected:
    void Place() override;
    size_t requiredPages() const override { return 5; }
    void ApplyChildAlpha(float alpha) override;
    IPressable& back() override { return _back; }

  private:
    TouchPressable _back{btnBack};
};

}  // namespace UI
