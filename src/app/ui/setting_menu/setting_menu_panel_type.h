#pragma once
// The pages of the settings view; the value is also the page's index in the view's panels.
#include "app/ui/settings/setting_choices.h"

namespace UI {

inline const char* SettingMenuPanelTypeName(SettingMenuPanelType type) {
    return ToString(type);
}

}  // namespace UI
