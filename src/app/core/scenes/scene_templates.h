#pragma once
// The scene templates the run starts with: "Initializer" with its controller, a "SettingMenu"
// with its controller alone, and minimal "MovieMenu" and "MoviePlayer" scenes, for when their
// subsystems have not registered the real templates (the wizard, tutorial, settings, movie list
// and player register theirs from src/app/templates). A template registered under a name
// already is kept, so the real scenes win whatever the order of registration.
namespace engine {
class GameObject;
}

namespace Scene {

void RegisterSceneTemplates();
// Installs the root's hook that adds the SceneManager (unless one is installed already).
void InstallSceneManager();

}  // namespace Scene
