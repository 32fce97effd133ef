#pragma once
// The touch-mode first-run wizard on the 2D canvas: 2D steps (each object carries a Panel), a
// 2D back button, decoration whose images and labels take the wizard's alpha. Its object is the
// scene's root: when first enabled it moves under the application's canvas (AppMain.canvas), and
// since the scene manager destroys that object when the scene changes, the view goes with the
// scene wherever it sits.
#include "app/ui/panels/pressable.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/wizard/setting_wizard_base.h"

namespace UI {

class SettingWizard : public SettingWizardOf<TouchPressable, SettingPanel> {
  protected:
    void Place() override;
    void ApplyChildAlpha(float a) override;
};

}  // namespace UI
