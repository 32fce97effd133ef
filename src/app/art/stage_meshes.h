#pragma once
// The stage's shapes, made in code: solids of revolution, extruded profiles for the car's body
// and cabin, the dome. All follow the engine's frame (y up, z forward) with outward faces.
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/mesh.h"

namespace StageArt {

// A closed cylinder along y from 0 to height, centred on the axis.
std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments = 48);
// A cylinder lying along x (a wheel's tyre), centred, width along x.
std::shared_ptr<engine::Mesh> Wheel(float radius, float width, int segments = 32);
// A flat disc facing +x or -x (a wheel's rim), with a spoked pattern cut into vertex colours.
std::shared_ptr<engine::Mesh> Rim(float radius, int spokes, bool facingPlusX);
// A box of the given size, centred.
std::shared_ptr<engine::Mesh> Box(engine::Vec3 size);
// The upper half of a sphere seen from inside, v = 0 at the horizon and 1 at the top.
std::shared_ptr<engine::Mesh> DomeInside(float radius, int segments = 64, int rings = 24);
// A closed solid from a convex side profile (points (z, y) in order around it), extruded across
// x; halfWidth(y) gives the half width at each height, so sides can lean in.
struct ProfilePoint {
    float z = 0, y = 0, halfWidth = 0;
};
std::shared_ptr<engine::Mesh> Extrude(const std::vector<ProfilePoint>& profile);
// A strip of a cylinder's wall seen from inside (the room window), from angle a0 to a1 degrees
// (0 ahead along +z, growing to the right), y from 0 to height.
std::shared_ptr<engine::Mesh> CurvedPanel(float radius, float a0, float a1, float height,
                                          int segments = 24);

}  // namespace StageArt
