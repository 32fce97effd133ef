#pragma once
// The "SettingMenu" scene: the scene controller with the settings view. The smartphone rig gets
// the touch view (the phone is out of the viewer while the settings are used), the head-mounted
// display the VR view. "SettingMenuTouch" and "VRSettingMenu" name each variant by itself.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace UI {

inline constexpr const char* kSettingMenuTouchTemplate = "SettingMenuTouch";
inline constexpr const char* kSettingMenuVrTemplate = "VRSettingMenu";

engine::GameObject* BuildSettingMenuTouch(engine::World& world);
engine::GameObject* BuildVRSettingMenu(engine::World& world);
// The scene's template: the variant the rig calls for, by the wizard's rule.
engine::GameObject* BuildSettingMenuScene(engine::World& world);
// One thumbnail of the delete page ("DeleteThumbnail").
engine::GameObject* BuildDeleteThumbnail(engine::World& world);

}  // namespace UI
