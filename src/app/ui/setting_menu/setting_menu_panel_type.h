#pragma once
// The pages of the settings view; the value is also the page's index in the view's panels.
#include <cstdint>

namespace UI {

enum class SettingMenuPanelType : int32_t {
    Menu = 0,
    Language = 1,
    Region = 2,
    Lens = 3,
    Delete = 4,
};

inline const char* SettingMenuPanelTypeName(SettingMenuPanelType type) {
    switch (type) {
        case SettingMenuPanelType::Menu: return "Menu";
        case SettingMenuPanelType::Language: return "Language";
        case SettingMenuPanelType::Region: return "Region";
        case SettingMenuPanelType::Lens: return "Lens";
        case SettingMenuPanelType::Delete: return "Delete";
    }
    return "Unknown";
}

}  // namespace UI
