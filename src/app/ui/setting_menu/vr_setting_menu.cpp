/*
 * Passes the view's alpha on to each decoration object, skipping references that are empty.
 */
#include "app/ui/setting_menu/vr_setting_menu.h"

#include "app/ui/panels/d3_utils.h"

namespace UI {

void VRSettingMenu::ApplyChildAlpha(float alpha) {
    for (const auto& child : children) {
        if (child) D3Utils::SetAlpha(child.get(), alpha);
    }
}

}  // namespace UI
