#pragma once
// The scene templates the run starts with: "Initializer" with its controller, and minimal
// "TutorialSMP", "SettingMenu", "MovieMenu" and "MoviePlayer" scenes whose views are placeholders
// until their subsystems register the real templates ("SettingWizard" is the wizard's own,
// src/app/templates/wizard_templates.h). A template registered
// under a name already is kept, so the real scenes win whatever the order of registration.
namespace engine {
class GameObject;
}

namespace Scene {

void RegisterSceneTemplates();
// Installs the root's hook that adds the SceneManager (unless one is installed already).
void InstallSceneManager();

}  // namespace Scene
