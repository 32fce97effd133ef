/*
 * Builds textures pixel by pixel on the CPU, with sizes given as shares of the picture so the
 * proportions hold if a size constant changes. A base picture comes first, from RoundedRect or
 * NightBackdrop, and symbols are then blended into that same texture by Strokes, which reads back
 * what is already there. The base therefore has to be complete before Strokes runs. Label pills
 * need no strokes.
 */
#include "app/art/movie_list_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "engine/core/transform.h"

namespace Art {
namespace {

using engine::Color;
using engine::Vec2;

// Distance from p to the segment a-b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping keeps the nearest point between the ends, which gives strokes round caps. The two
    // ends must differ, as the squared length is the divisor.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Lays strokes (segments of a given half width, in pixels) over the picture in colour, with
// coverage-smoothed edges.
void Strokes(engine::Texture2D& t, const std::vector<std::pair<Vec2, Vec2>>& segments,
             float halfWidth, const Color& colour) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float d = 1e9f;
            // Taking the nearest segment blends each pixel once, so a translucent colour doesn't
            // build up where strokes meet.
            for (const auto& [a, b] : segments) d = std::min(d, SegmentDistance(p, a, b));
            // With a half width of 1.6, cover is full up to 1.1 pixels from the line, half at 1.6
            // and gone at 2.1.
            const float cover = std::clamp(halfWidth - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const Color under = t.GetPixel(x, y);
            const float a = colour.a * cover;
            // Alpha takes the larger value, so a faint stroke never makes the base more
            // transparent.
            Color out(under.r + (colour.r - under.r) * a, under.g + (colour.g - under.g) * a,
                      under.b + (colour.b - under.b) * a, std::max(under.a, a));
            t.SetPixel(x, y, out);
        }
    }
    t.Apply();
}

std::shared_ptr<engine::Texture2D> Disc(int size) {
    const float s = static_cast<float>(size);
    return RoundedRect(size, size, s * 0.5f, Look::kPanelFill, Look::kPanelEdge.WithAlpha(0.5f),
                       s * 0.03f);
}

}  // namespace

std::shared_ptr<engine::Texture2D> PagerArrow(bool pointsRight) {
    const int size = 128;
    auto t = Disc(size);
    const float c = size * 0.5f;
    const float dx = pointsRight ? 1.0f : -1.0f;
    // At 128 pixels the right-pointing tip is at x = 79.36 and the tails at 53.76; dx mirrors both
    // about the centre.
    const Vec2 tip(c + dx * size * 0.12f, c);
    Strokes(*t,
            {{Vec2(c - dx * size * 0.08f, c + size * 0.2f), tip},
             {tip, Vec2(c - dx * size * 0.08f, c - size * 0.2f)}},
            size * 0.045f, Look::Text);
    t->setName(pointsRight ? "pager_next" : "pager_prev");
    return t;
}

std::shared_ptr<engine::Texture2D> ReturnMark() {
    const int size = 128;
    auto t = Disc(size);
    const float c = size * 0.5f, r = size * 0.17f;
    Strokes(*t,
            {{Vec2(c - r, c - r), Vec2(c + r, c + r)}, {Vec2(c - r, c + r), Vec2(c + r, c - r)}},
            size * 0.04f, Look::Text);
    t->setName("category_return");
    return t;
}

std::shared_ptr<engine::Texture2D> LabelPill(const engine::Color& colour, bool active) {
    const int w = 256, h = 80;
    // A radius of half the height rounds the ends into half circles.
    auto t = active ? RoundedRect(w, h, h * 0.5f, colour, Look::Text.WithAlpha(0.6f), 3.0f)
                    : RoundedRect(w, h, h * 0.5f, Look::kPanelFill, colour, 4.0f);
    t->setName(active ? "label_active" : "label_default");
    return t;
}

std::shared_ptr<engine::Texture2D> ThumbnailStandIn() {
    const int w = 256, h = 144;
    auto t = NightBackdrop(w, h);
    // A film frame: an outlined box with sprocket marks, in the secondary text colour.
    const Color line = Look::kTextSecondary.WithAlpha(0.45f);
    const float x0 = w * 0.36f, x1 = w * 0.64f, y0 = h * 0.3f, y1 = h * 0.7f;
    std::vector<std::pair<Vec2, Vec2>> segs = {{Vec2(x0, y0), Vec2(x1, y0)},
                                               {Vec2(x1, y0), Vec2(x1, y1)},
                                               {Vec2(x1, y1), Vec2(x0, y1)},
                                               {Vec2(x0, y1), Vec2(x0, y0)}};
    for (int i = 0; i < 4; ++i) {
        // Puts the marks at 15, 38, 62 and 85 % of the frame's width, clear of its corners.
        const float x = x0 + (x1 - x0) * (0.15f + 0.7f * static_cast<float>(i) / 3.0f);
        segs.push_back({Vec2(x - 2, y0 + 6), Vec2(x + 2, y0 + 6)});
        segs.push_back({Vec2(x - 2, y1 - 6), Vec2(x + 2, y1 - 6)});
    }
    Strokes(*t, segs, 1.6f, line);
    t->setName("thumbnail_stand_in");
    return t;
}

}  // namespace Art
