/*
 * Paints the icon pixel by pixel from distances to shapes: each shape function turns a pixel
 * centre into a coverage between 0 and 1, which serves as the blend weight and gives smooth edges.
 * The layers go on from back to front: black, rounded square, shaded ball, grid lines, play mark.
 * Lengths scale with the icon's shorter side.
 */
#include "tools/app_icon.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr Rgb kBackground{11, 16, 32};
constexpr Rgb kClearward{2, 177, 228};
constexpr Rgb kWhite{245, 247, 250};

// Turns a signed distance (negative inside) into coverage: 0.5 on the outline, falling from 1 to 0
// over a band edge pixels wide. With edge 1, a distance of 0.25 gives 0.25.
float Smooth(float edge, float distance) {
    return std::clamp(0.5f - distance / edge, 0.0f, 1.0f);
}

// Coverage of the rounded square (corner radius 18 % of the side) at pixel centre x, y.
float SquareCoverage(float x, float y, float size) {
    const float r = size * 0.18f, half = size * 0.5f;
    const float dx = std::max(std::fabs(x - half) - (half - r), 0.0f);
    const float dy = std::max(std::fabs(y - half) - (half - r), 0.0f);
    return Smooth(1.0f, std::sqrt(dx * dx + dy * dy) - r);
}

// Inside the triangle pointing right, centred at (cx, cy) with half-height h.
float PlayCoverage(float x, float y, float cx, float cy, float h) {
    const float left = cx - h * 0.6f, right = cx + h * 0.9f;
    // This return also ends the shape at its tip: past it t stays 1 and reach 0, so on a row
    // through cy the product would still be 0.5 and draw a line to the right.
    if (x < left - 1 || x > right + 1) return 0;
    const float t = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
    const float reach = h * (1 - t);
    return Smooth(1.0f, std::fabs(y - cy) - reach) * Smooth(1.0f, left - x);
}

}  // namespace

void PaintAppIcon(Image& icon) {
    const float size = static_cast<float>(std::min(icon.width(), icon.height()));
    const float cx = size * 0.5f, cy = size * 0.5f, radius = size * 0.36f;
    const float line = std::max(1.0f, size / 96.0f);
    for (int py = 0; py < icon.height(); ++py) {
        for (int px = 0; px < icon.width(); ++px) {
            const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
            icon.Set(px, py, {0, 0, 0});
            icon.Blend(px, py, kBackground, SquareCoverage(x, y, size));
            const float dx = (x - cx) / radius, dy = (y - cy) / radius;
            const float d2 = dx * dx + dy * dy;
            const float edge = (std::sqrt(d2) - 1) * radius;
            const float inside = Smooth(1.0f, edge);
            if (inside <= 0) continue;
            // Lit from the upper left: a shaded ball of the catalogue's blue.
            const float dz = std::sqrt(std::max(0.0f, 1 - d2));
            const float light =
                std::clamp(0.35f + 0.75f * (-0.45f * dx - 0.55f * dy + 0.7f * dz), 0.2f, 1.1f);
            auto shade = [light](std::uint8_t c) {
                return static_cast<std::uint8_t>(
                    std::clamp(static_cast<float>(c) * light, 0.0f, 255.0f));
            };
            icon.Blend(px, py, {shade(kClearward.r), shade(kClearward.g), shade(kClearward.b)},
                       inside);
            // Meridians and parallels on the ball's front face, every 30 degrees.
            const float lon = std::atan2(dx, dz), lat = std::asin(std::clamp(-dy, -1.0f, 1.0f));
            const float step = static_cast<float>(M_PI) / 6;
            // remainder gives the signed angle to the nearest meridian, at most 15 degrees; radius
            // * dz turns it into pixels across the screen, since meridians crowd together towards
            // the rim.
            const float lonOff =
                std::fabs(std::remainder(lon, step)) * radius * std::max(dz, 0.05f);
            const float latOff = std::fabs(std::remainder(lat, step)) * radius;
            const float grid =
                std::max(Smooth(line, lonOff - line * 0.5f), Smooth(line, latOff - line * 0.5f));
            icon.Blend(px, py, kWhite, grid * inside * 0.35f);
            icon.Blend(px, py, kWhite, PlayCoverage(x, y, cx, cy, radius * 0.45f));
        }
    }
}

}  // namespace demo
