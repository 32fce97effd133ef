#pragma once
// The start-up loading views, built in code.
//   "VRFirstLoading": VRFirstLoading, meant to hang on the rig's board (2.5 m ahead of
//       the eye, turning with the head)
//       Background   a night backdrop 1.1 m from the eye, covering the whole view
//       Wordmark     the name, 3 degrees tall, 1 m from the eye, above the middle
//       Hairline     a thin line under the name
//       ProgCircle   a thin progress ring in the middle of the view ("Spherecast/ProgressRing")
//   "FirstLoading": FirstLoading for a flat screen, stretched over the 2D canvas
//       Splash (the backdrop), LoaderBase (a faint track) with Loader (the bar, filled by amount)
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace UI {

constexpr const char* kVrFirstLoadingTemplate = "VRFirstLoading";
constexpr const char* kFirstLoadingTemplate = "FirstLoading";

// Distance from the eye at which the VR view's board stands (the rig's board rig).
constexpr float kLoadingBoardDistance = 2.5f;

engine::GameObject* BuildVRFirstLoading(engine::World& world);
engine::GameObject* BuildFirstLoading(engine::World& world);

}  // namespace UI
