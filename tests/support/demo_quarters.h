#pragma once
// The four quarters of longitude of the demo movies' backdrop, each in its own colour, and which
// one a pixel shows: the checks of where a view looks read them.
#include <algorithm>
#include <array>

#include "engine/render/color.h"

namespace sctest {

struct Quarter {
    const char* name;
    int yaw;
    // The demo backdrop's colour of the quarter.
    std::array<float, 3> rgb;
};

// Front blue, right green, back red, left amber: the demo movies' quarters.
inline constexpr std::array<Quarter, 4> kQuarters{{
    {"front", 0, {30, 90, 200}},
    {"right", 90, {40, 150, 60}},
    {"back", 180, {185, 45, 45}},
    {"left", -90, {205, 150, 30}},
}};

// The quarter whose colour is nearest in hue (brightness aside: the backdrop darkens towards
// the poles and along its grid lines).
inline const Quarter& NearestQuarter(const engine::Color& c) {
    auto normalised = [](float r, float g, float b) {
        const float m = std::max({r, g, b, 1e-3f});
        return std::array<float, 3>{r / m, g / m, b / m};
    };
    const auto got = normalised(c.r, c.g, c.b);
    const Quarter* best = &kQuarters[0];
    float bestDistance = 1e9f;
    for (const Quarter& q : kQuarters) {
        const auto want = normalised(q.rgb[0], q.rgb[1], q.rgb[2]);
        float d = 0;
        for (int i = 0; i < 3; ++i) d += (got[i] - want[i]) * (got[i] - want[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = &q;
        }
    }
    return *best;
}

}  // namespace sctest
