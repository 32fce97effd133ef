#pragma once
// The movie list's templates: "VRMoviePanel" (one thumbnail: the framed picture as a gaze button
// and its title), "VRMovieList" (the list with its category labels, pager and return buttons).
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace Scene {

inline constexpr const char* kMovieListTemplate = "VRMovieList";

engine::GameObject* BuildMoviePanel(engine::World& world);
// A fresh "VRMovieList" tree: the template, and the list the menu scene's template carries.
engine::GameObject* BuildMovieList(engine::World& world);

}  // namespace Scene
