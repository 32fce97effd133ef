#pragma once
// The menu scene's template "MovieMenu": the controller, the movie list (made a quarter
// larger, so the centre of its arc falls on the stage's camera point and everything of it keeps
// the angle it was drawn for), the version panel with the reset-camera button on the floor under
// the viewer, and the floating text of the touch-mode exits.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Scene {

engine::GameObject* BuildMovieMenuScene(engine::World& world);

}  // namespace Scene
