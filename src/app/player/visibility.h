#pragma once
// Shows or hides a scene object for the eye and the gaze together: its renderer and its collider.
namespace engine {
class GameObject;
}

namespace UI {

void SetVisibility(engine::GameObject* target, bool visible);

}  // namespace UI
