#pragma once
// The "SettingMenu" scene: the scene controller with the settings view. The smartphone rig gets
// the touch view (the phone is out of the viewer while the settings are used), the head-mounted
// display the VR view. "SettingMenuTouch" and "VRSettingMenu" name each variant by itself.
namespace UI {

inline constexpr const char* SETTING_MENU_TOUCH_TEMPLATE = "Prefabs/SettingMenuTouch";
inline constexpr const char* SETTING_MENU_VR_TEMPLATE = "Prefabs/VRSettingMenu";

// Registers the three templates and the delete page's thumbnail, "Prefabs/DeleteThumbnail" (names
// already registered are kept).
void RegisterSettingTemplates();

}  // namespace UI
