#pragma once
// The curved screen a flat (non-360) movie is shown on: a slice of an upright cylinder around the
// viewer, facing inward, straight ahead at eye height.
#include <memory>

#include "engine/render/mesh.h"

namespace Scene {

// Radius of the cylinder: nearer than the sphere (20 m), farther than the menu (3 m) and the
// choices (4 m), which stay in front of it.
constexpr float kCurvedScreenRadius = 8;
// The screen spans 80 degrees across; a tall picture keeps within 50 degrees up and down.
constexpr float kCurvedScreenDegrees = 80;
constexpr float kCurvedScreenMaxHeightDegrees = 50;

// The screen for a picture of this width / height. uv covers the whole picture with v = 1 at the
// top and u growing to the viewer's right, as on the inside of the sphere.
std::shared_ptr<engine::Mesh> CurvedScreenMesh(float aspect);

}  // namespace Scene
