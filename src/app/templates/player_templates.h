#pragma once
// The player scene "MoviePlayer" (sphere, pause mark, play and home buttons, movie player) and
// the branching movie's "CustomMovie/Tallowby2018" (two choice pictures).
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Scene {

engine::GameObject* BuildPlayerScene(engine::World& world);
engine::GameObject* BuildTallowby2018(engine::World& world);

}  // namespace Scene
