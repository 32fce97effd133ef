#include "app/art/procedural_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/art/look.h"

namespace Art {
namespace {

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Signed distance from (x, y) to a rounded rectangle centred at the origin (negative inside).
float RoundedBoxDistance(float x, float y, float halfW, float halfH, float r) {
    const float qx = std::abs(x) - (halfW - r);
    const float qy = std::abs(y) - (halfH - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// One pixel as RGBA8 bytes: channels clamped to 0..1 (NaN as 0) and rounded to the nearest step,
// without a library call per channel.
inline uint8_t Byte(float v) {
    v = v > 0 ? (v < 1 ? v : 1) : 0;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
inline void Put(uint8_t* p, const engine::Color& c) {
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}
// The first byte of row y of a fresh RGBA8 picture (rows packed).
inline uint8_t* Row(engine::Texture2D& tex, int y) {
    return tex.mutablePixels().data() + static_cast<size_t>(y) * tex.width() * 4;
}

engine::Color Over(const engine::Color& top, const engine::Color& below) {
    const float a = top.a + below.a * (1 - top.a);
    if (a <= 0) return engine::Color::clear;
    return {(top.r * top.a + below.r * below.a * (1 - top.a)) / a,
            (top.g * top.a + below.g * below.a * (1 - top.a)) / a,
            (top.b * top.a + below.b * below.a * (1 - top.a)) / a, a};
}

}  // namespace

std::shared_ptr<engine::Texture2D> RoundedRect(int width, int height, float radius,
                                               const engine::Color& fill, const engine::Color& edge,
                                               float edgePixels) {
    auto tex = engine::Texture2D::Create(width, height);
    const float hw = width * 0.5f, hh = height * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = Row(*tex, y);
        for (int x = 0; x < width; ++x) {
            const float d =
                RoundedBoxDistance(x + 0.5f - hw, y + 0.5f - hh, hw - 0.5f, hh - 0.5f, radius);
            const float inside = 1 - Smooth(-0.75f, 0.75f, d);
            if (inside <= 0) continue;
            engine::Color c = fill;
            if (edgePixels > 0) {
                // The edge line hugs the outline on the inside.
                const float onEdge = Smooth(-edgePixels - 0.75f, -edgePixels + 0.75f, d);
                c = Over(edge.WithAlpha(edge.a * onEdge), fill);
            }
            Put(row + x * 4, c.WithAlpha(c.a * inside));
        }
    }
    tex->Apply();
    tex->setName("RoundedRect");
    return tex;
}

std::shared_ptr<engine::Texture2D> NightBackdrop(int width, int height) {
    auto tex = engine::Texture2D::Create(width, height);
    const engine::Color night = Look::kNight;
    const engine::Color glow = Look::kNightGlow;
    const engine::Color deep = Look::kNightDeep;
    // The glow is a Gaussian, so it splits into a factor per column and one per row.
    std::vector<float> us(static_cast<size_t>(width)), glowX(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const float u = (x + 0.5f) / width * 2 - 1;  // -1 .. 1
        const float gx = u / 0.95f;
        us[x] = u;
        glowX[x] = std::exp(-gx * gx * 1.6f);
    }
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height * 2 - 1;  // -1 (bottom) .. 1
        // A wide, low ellipse of light a little above the middle, as from lamps overhead.
        const float gy = (v - 0.08f) / 0.55f;
        const float glowY = std::exp(-gy * gy * 1.6f);
        uint8_t* row = Row(*tex, y);
        for (int x = 0; x < width; ++x) {
            const float u = us[x];
            engine::Color c = engine::Color::Lerp(night, glow, glowX[x] * glowY * 0.9f);
            // Corners fall off into the deep, so the edges of the view stay quiet.
            const float vignette = Smooth(0.55f, 1.45f, std::sqrt(u * u + v * v));
            c = engine::Color::Lerp(c, deep, vignette);
            Put(row + x * 4, c.WithAlpha(1));
        }
    }
    tex->Apply();
    tex->setName("NightBackdrop");
    return tex;
}

std::shared_ptr<engine::Texture2D> ShowroomWall(int width, int height) {
    auto tex = engine::Texture2D::Create(width, height);
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height;  // 0 at the floor
        engine::Color c = engine::Color::Lerp(Look::kFloor, Look::kNight, Smooth(0.0f, 0.45f, v));
        const float band = std::exp(-((v - 0.06f) * (v - 0.06f)) / 0.004f);
        uint8_t* row = Row(*tex, y);
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width * 2 - 1;
            const float spread = std::exp(-u * u * 2.2f);
            engine::Color px = engine::Color::Lerp(c, Look::kNightGlow, band * spread * 0.55f);
            // The upper corners sink into the deep.
            px = engine::Color::Lerp(px, Look::kNightDeep,
                                     Smooth(0.35f, 1.0f, v) * (0.4f + 0.6f * u * u));
            Put(row + x * 4, px.WithAlpha(1));
        }
    }
    tex->Apply();
    tex->setName("ShowroomWall");
    return tex;
}

std::shared_ptr<engine::Texture2D> LightPool(int size, const engine::Color& centre,
                                             const engine::Color& rim) {
    auto tex = engine::Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y) {
        uint8_t* row = Row(*tex, y);
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            const float k = 1 - Smooth(0.0f, 1.0f, r);
            engine::Color c = engine::Color::Lerp(rim, centre, k);
            c.a = (1 - Smooth(0.85f, 1.0f, r)) * std::max(c.a, 0.0f);
            Put(row + x * 4, c);
        }
    }
    tex->Apply();
    tex->setName("LightPool");
    return tex;
}

std::shared_ptr<engine::Texture2D> Solid(const engine::Color& colour) {
    auto tex = engine::Texture2D::Create(4, 4, colour);
    tex->setName("Solid");
    return tex;
}

}  // namespace Art
