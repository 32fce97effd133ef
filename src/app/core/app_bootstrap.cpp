#include "app/core/app_bootstrap.h"

#include "app/core/app_main.h"
#include "app/core/system_utils.h"
#include "app/settings/config.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Services {

engine::GameObject* BuildApplication(engine::World& world, const BootstrapOptions& options) {
    Config::SetHostSettingsOverride(options.hostSettingsPath);
    engine::GameObject* root = nullptr;
    {
        // The references are the template's: in place before AppMain's creation sequence runs.
        engine::World::AwakeBatch batch(world);
        root = world.CreateObject(options.rootName);
        root->setSurviveSceneChange(true);
        root->AddComponent<SystemUtils>();
        auto* app = root->AddComponent<AppMain>();
        app->languageSetting = options.languageSetting;
        // The camera rig, the first loading view and the canvas join the root template as their
        // subsystems land; until then AppMain logs "first loading is null".
    }
    return root;
}

}  // namespace Services
