#pragma once
// The movie list's templates: "Prefabs/VRMoviePanel" (one thumbnail: the framed picture as a gaze
// button and its title), "Prefabs/VRMovieList" (the list with its category labels, pager and
// return buttons).
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace Scene {

// Registers each unless a template of the same name exists already.
void RegisterMovieListTemplates();
// A fresh "VRMovieList" tree, for templates that carry the list (the menu scene's).
engine::GameObject* MakeMovieList(engine::World& world);

}  // namespace Scene
