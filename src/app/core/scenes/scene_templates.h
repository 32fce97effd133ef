#pragma once
// Core's part of the scene templates: the start scene "Initializer" with its controller, and the
// hook that gives the root its SceneManager. The other scenes are their subsystems' templates;
// src/app/templates/app_bootstrap.cpp registers every template, this one included.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Scene {

engine::GameObject* BuildInitializerScene(engine::World& world);
// Installs the root's hook that adds the SceneManager (unless one is installed already).
void InstallSceneManager();

}  // namespace Scene
