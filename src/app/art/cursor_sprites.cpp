#include "app/art/cursor_sprites.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace CameraSet {
namespace {

// Coverage of a band between two radii, softened over one pixel at both edges.
float Band(float r, float inner, float outer) {
    const float in = std::clamp(r - inner + 0.5f, 0.0f, 1.0f);
    const float out = std::clamp(outer - r + 0.5f, 0.0f, 1.0f);
    return std::min(in, out);
}

std::shared_ptr<engine::Texture2D> DrawFrame(int frame, int frames) {
    const int n = kCursorPixels;
    auto texture = engine::Texture2D::Create(n, n, engine::Color::clear);
    texture->setName("cursor_" + std::to_string(frame));
    const float c = (n - 1) * 0.5f;
    const float progress =
        frames > 1 ? static_cast<float>(frame) / static_cast<float>(frames - 1) : 1.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Angle from the top, clockwise, in 0..1 of a turn.
            float turn = std::atan2(dx, dy) / (2.0f * std::numbers::pi_v<float>);
            if (turn < 0) turn += 1.0f;
            float a = std::max(Band(r, 0, 4.0f), Band(r, 9.0f, 10.5f) * 0.6f);
            if (frame > 0 && turn <= progress) a = std::max(a, Band(r, 20.0f, 28.0f));
            if (a > 0) texture->SetPixel(x, y, engine::Color(1, 1, 1, a));
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

std::vector<std::shared_ptr<engine::Sprite>> MakeCursorSprites(int frames) {
    frames = std::max(frames, 1);
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    sprites.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // 1600 pixels a unit: the cursor is 4 cm wide one unit in front of the eye.
        sprites.push_back(engine::Sprite::Create(DrawFrame(i, frames), {}, {0.5f, 0.5f}, 1600));
    }
    return sprites;
}

}  // namespace CameraSet
