#pragma once
// The "Stage" template: the showroom set behind the menu, built in code. A round turntable with
// a low coupe on it, three roll-up shutters at the car's three turn headings with a signal lamp
// over each, lamps on posts with glows, a room window onto the city, a dome overhead and a
// starry dome for planetarium mode with its shooting stars, and the three stage buttons with
// their labels in front of the camera's place.
#include "engine/core/transform.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace StageArt {

// Where the camera stands in the menu, in the stage's frame: eye height, 7.5 m before the car.
inline constexpr engine::Vec3 kCameraPos{0, 1.7f, -7.5f};
// The car faces the viewer three-quarters on at rest.
inline constexpr float kCarRestYaw = 215;
// The three turn headings (degrees from straight ahead), shutter 0 to 2, and their distance.
inline constexpr float kShutterHeadings[3] = {-40, 0, 40};
inline constexpr float kShutterRadius = 11;
// Seconds of the animator clips.
inline constexpr float kOpenSeconds = 3.0f;
inline constexpr float kTurnSeconds = 2.5f;

engine::GameObject* BuildStageSet(engine::World& world);
// Installs the stage manager as the root's stage hook (a hook installed already is kept).
void InstallStageManager();

}  // namespace StageArt
