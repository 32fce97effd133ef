#pragma once
// The VR-mode first-run wizard: 3D steps (each object carries a VRPanel) with gaze buttons,
// standing where its template puts it; the decoration's material colour takes the wizard's
// alpha. The back button is a gaze button whose collider is off whenever it must not be pressed
// (on step 0, during a change and while the wizard closes).
#include "app/ui/panels/pressable.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "app/ui/wizard/setting_wizard_base.h"

namespace UI {

class VRSettingWizard : public SettingWizardOf<GazePressable, VRSettingPanel> {
  protected:
    // Shows the gaze cursor: the wizard is answered by gaze.
    void Place() override;
    void ApplyChildAlpha(float a) override;
};

}  // namespace UI
