#pragma once
// The VR-mode first-run wizard: 3D steps with gaze buttons, standing where its template puts it.
// The back button is a gaze button whose collider is off whenever it must not be pressed (on
// step 0, during a change and while the wizard closes).
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "app/ui/wizard/setting_wizard_base.h"

namespace UI {

class VRSettingWizard : public SettingWizardBase {
  public:
    // --- set when the template is built ---
    std::vector<engine::Ref<engine::GameObject>> children;  // decoration; material colour alpha
    engine::Ref<VRButton> btnBack;
    std::vector<engine::Ref<VRSettingPanel>> panels;  // the steps; each object carries a VRPanel

  protected:
    // Shows the gaze cursor: the wizard is answered by gaze.
    void Place() override;
    int StepCount() const override { return static_cast<int>(panels.size()); }
    SettingPanelBase* Step(int i) const override { return panels[static_cast<size_t>(i)].get(); }
    IPressable& back() override { return _back; }
    void ApplyChildAlpha(float a) override;

  private:
    GazePressable _back{btnBack};
};

}  // namespace UI
