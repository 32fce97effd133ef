#pragma once
// The touch-mode first-run wizard on the 2D canvas. Its object is the scene's root: when first
// enabled it moves under the application's canvas (AppMain.canvas), and since the scene manager
// destroys that object when the scene changes, the view goes with the scene wherever it sits.
#include <vector>

#include "app/ui/panels/pressable.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/wizard/setting_wizard_base.h"
#include "engine/ui2d/button.h"

namespace UI {

class SettingWizard : public SettingWizardBase {
  public:
    // --- set when the template is built ---
    std::vector<engine::Ref<engine::GameObject>> children;  // decoration; each carries an image
    engine::Ref<engine::Button> btnBack;
    std::vector<engine::Ref<SettingPanel>> panels;  // the steps; each object carries a Panel

  protected:
    void Place() override;
    int StepCount() const override { return static_cast<int>(panels.size()); }
    SettingPanelBase* Step(int i) const override { return panels[static_cast<size_t>(i)].get(); }
    IPressable& back() override { return _back; }
    void ApplyChildAlpha(float a) override;

  private:
    TouchPressable _back{btnBack};
};

}  // namespace UI
