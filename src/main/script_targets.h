#pragma once
// How script commands name and aim at objects. A PATH is the names from a root object down to
// the object, joined by '/'; where siblings share a name each carries its index among them,
// "Thumb[0]", "Thumb[1]", so every object of a frame has a path of its own. Commands accept a
// PATH or a plain name (the first active object of that name).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
class Camera;
}

namespace ScriptTargets {

// The object's path in the scene graph (alive objects count for the sibling indexes).
std::string PathOf(const engine::GameObject& object);
// The active object with this path, or else the first active object with this name; null if none.
engine::GameObject* Find(engine::World& world, const std::string& pathOrName);
// The point a gaze aims at: the centre of the object's collider, or its position.
engine::Vec3 AimPoint(const engine::GameObject& object);
// Head yaw and pitch (degrees, positive pitch looks down) that aim the camera's forward at
// point; false when the point is where the eye is.
bool HeadAngles(const engine::Camera& camera, const engine::Vec3& point, float& yaw, float& pitch);

}  // namespace ScriptTargets
