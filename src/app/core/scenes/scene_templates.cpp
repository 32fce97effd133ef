/*
 * Builds the start scene's object with its controller, and supplies the callback through which a
 * root object receives its SceneManager.
 */
#include "app/core/scenes/scene_templates.h"

#include "app/core/app_services.h"
#include "app/core/scenes/initializer.h"
#include "app/core/scenes/scene_manager.h"
#include "engine/core/world.h"

namespace Scene {

engine::GameObject* BuildInitializerScene(engine::World& world) {
    engine::GameObject* root = world.CreateObject(SceneName::Initializer);
    root->AddComponent<Initializer>();
    return root;
}

void InstallSceneManager() {
    auto& services = Services::AppServices::Get();
    // A hook that is already set stays in place, so repeated calls change nothing.
    if (services.addSceneManager) return;
    services.addSceneManager = [](engine::GameObject& root) { root.AddComponent<SceneManager>(); };
}

}  // namespace Scene
