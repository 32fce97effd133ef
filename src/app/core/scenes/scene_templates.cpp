#include "app/core/scenes/scene_templates.h"

#include <string>

#include "app/core/app_services.h"
#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/scenes/initializer.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/setting_menu.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"

namespace Scene {
namespace {

// Stands in for the menu and player controllers.
class PlaceholderScene : public engine::Component,
                         public Interface::IScene,
                         public Interface::IMovieMenu {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    void StartOpeningMode() override {
        engine::Log::Warning("the menu scene is not built yet: StartOpeningMode");
    }
    void StartReturnFromMenu(bool listReload) override {
        engine::Log::Warning(
            engine::Fmt("the menu scene is not built yet: StartReturnFromMenu {0}", listReload));
    }
    void StartReturnFromPlayer() override {
        engine::Log::Warning("the menu scene is not built yet: StartReturnFromPlayer");
    }
};

void RegisterIfMissing(const std::string& name, engine::Templates::Factory factory) {
    const std::string path = std::string("Prefabs/") + name;
    if (!engine::Templates::Exists(path)) engine::Templates::Register(path, std::move(factory));
}

}  // namespace

void RegisterSceneTemplates() {
    RegisterIfMissing(SceneName::Initializer, [](engine::World& world) {
        engine::GameObject* root = world.CreateObject(SceneName::Initializer);
        root->AddComponent<Initializer>();
        return root;
    });
    // "SettingMenu" is the settings subsystem's own template (its view sits on the scene root);
    // without it the scene still opens, with its controller alone.
    RegisterIfMissing(SceneName::SettingMenu, [](engine::World& world) {
        engine::GameObject* root = world.CreateObject(SceneName::SettingMenu);
        root->AddComponent<SettingMenu>();
        return root;
    });
    for (const char* name : {SceneName::MovieMenu, SceneName::MoviePlayer}) {
        RegisterIfMissing(name, [name](engine::World& world) {
            engine::GameObject* root = world.CreateObject(name);
            root->AddComponent<PlaceholderScene>();
            return root;
        });
    }
}

void InstallSceneManager() {
    auto& services = Services::AppServices::Get();
    if (services.addSceneManager) return;
    services.addSceneManager = [](engine::GameObject& root) { root.AddComponent<SceneManager>(); };
}

}  // namespace Scene
