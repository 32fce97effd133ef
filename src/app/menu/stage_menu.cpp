/*
 * Switches the three button colliders together through their single setters, which skip unset
 * ones.
 */
#include "app/menu/stage_menu.h"

namespace Motif {

void StageMenu::SetAllEnabled(bool val) {
    setEnabledPlaneta(val);
    setEnabledSetting(val);
    setEnabledTutorial(val);
}

}  // namespace Motif
