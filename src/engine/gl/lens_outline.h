#pragma once
// Where on the screen a lens shows its eye image: the eye image's edge (a rectangle of tangent
// angles) carried back through the lens's distortion to the screen. The lens pass draws only
// inside this outline, so the black rim around it costs no texture reads.
#include <array>

#include "engine/core/transform.h"

namespace engine::gl {

struct LensOutline {
    static constexpr int kPerEdge = 32;
    static constexpr int kPoints = 4 * kPerEdge;
    // The lens axis first, then the outline counter-clockwise and its first point again: a
    // triangle fan, in tangent angles of the screen seen from the lens.
    std::array<Vec2, kPoints + 2> fan{};
    bool valid = false;  // false when the distortion cannot be undone (then draw everything)
};

// The screen tangent whose distorted ray t (1 + k1 r^2 + k2 r^4) is eyeTan; false when k1 or k2
// is negative (the distortion then need not be one to one).
bool UndistortTangent(Vec2 eyeTan, float k1, float k2, Vec2& screenTan);

// The fan for one lens whose eye image covers tanMin..tanMax, each point pushed out by margin
// (a fraction) so the drawn outline never falls short of the exact curve between its points.
LensOutline OutlineOf(Vec2 tanMin, Vec2 tanMax, float k1, float k2, float margin = 0.01f);

}  // namespace engine::gl
