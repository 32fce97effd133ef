/*
 * Takes a snapshot of language and region when first enabled, then compares it with the
 * configuration when the settings view reports its result, and passes the outcome to the menu
 * scene.
 */
#include "app/core/scenes/setting_menu.h"

#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "app/settings/config.h"
#include "engine/core/log.h"

namespace Scene {

void SettingMenu::OnEnable() {
    if (_enabledOnce) return;
    // Enabling again must neither replace the snapshot nor add a second listener.
    _enabledOnce = true;
    _lang = Services::Config::language();
    _region = Services::Config::region();
    auto* menuObject =
        Component::gameObject().GetComponentInChildren<Interface::ISettingMenu>(true);
    if (!menuObject) {
        engine::Log::Error("not add component");
        return;
    }
    menuObject->AddEventListener(UI::EventType::Result, Interface::ISettingMenu::EventHandler::Bind(
                                                            this, &SettingMenu::SettingResult));
}

void SettingMenu::SettingResult(const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    // Only the end values count: changing the language and then back again gives false.
    const bool changed =
        Services::Config::language() != _lang || Services::Config::region() != _region;
    SceneManager::ChangeScene(SceneName::MovieMenu,
                              {Interface::SceneEntry::Way::FromMenu, changed});
}

}  // namespace Scene
