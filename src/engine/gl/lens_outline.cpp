#include "engine/gl/lens_outline.h"

#include <cmath>

namespace engine::gl {

bool UndistortTangent(Vec2 eyeTan, float k1, float k2, Vec2& screenTan) {
    if (k1 < 0 || k2 < 0) return false;
    const float target = std::sqrt(eyeTan.x * eyeTan.x + eyeTan.y * eyeTan.y);
    if (target <= 0) {
        screenTan = {0, 0};
        return true;
    }
    // r (1 + k1 r^2 + k2 r^4) rises steadily from 0: Newton from r = target converges from above.
    float r = target;
    for (int i = 0; i < 20; ++i) {
        const float r2 = r * r;
        const float f = r * (1 + k1 * r2 + k2 * r2 * r2) - target;
        const float df = 1 + 3 * k1 * r2 + 5 * k2 * r2 * r2;
        const float step = f / df;
        r -= step;
        if (std::fabs(step) < 1e-7f) break;
    }
    screenTan = eyeTan * (r / target);
    return true;
}

LensOutline OutlineOf(Vec2 tanMin, Vec2 tanMax, float k1, float k2, float margin) {
    LensOutline out;
    // The fan needs its centre inside the outline; the distortion keeps directions, so every ray
    // from the axis meets the outline once.
    if (!(tanMin.x < 0 && tanMin.y < 0 && tanMax.x > 0 && tanMax.y > 0)) return out;
    const Vec2 corners[4] = {
        {tanMin.x, tanMin.y}, {tanMax.x, tanMin.y}, {tanMax.x, tanMax.y}, {tanMin.x, tanMax.y}};
    out.fan[0] = {0, 0};
    int n = 1;
    for (int edge = 0; edge < 4; ++edge) {
        const Vec2 a = corners[edge];
        const Vec2 b = corners[(edge + 1) % 4];
        for (int i = 0; i < LensOutline::kPerEdge; ++i) {
            const float t = static_cast<float>(i) / LensOutline::kPerEdge;
            Vec2 screen;
            if (!UndistortTangent(a + (b - a) * t, k1, k2, screen)) return out;
            out.fan[n++] = screen * (1 + margin);
        }
    }
    out.fan[n] = out.fan[1];
    out.valid = true;
    return out;
}

}  // namespace engine::gl
