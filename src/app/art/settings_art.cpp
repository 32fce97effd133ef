/*
 * Builds two finished pictures by taking a base from the shared shapes and laying ink over it.
 * Each function describes its mark as a coverage function in pixel coordinates; Paint evaluates it
 * at the pixel centres and blends the colour in. SegmentDistance supplies the distances for the
 * chevron's strokes.
 */
#include "app/art/settings_art.h"

#include <algorithm>
#include <cmath>

#include "app/art/look.h"
#include "app/art/procedural_art.h"

namespace Art {
namespace {

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    // t is the nearest point's place along a-b, clamped so that points past an end measure to that
    // end. The ends must differ, or this divides 0 by 0.
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + vx * t), dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

// Lays colour over the picture with coverage (0..1) per pixel.
template <class Coverage>
void Paint(engine::Texture2D& tex, const engine::Color& colour, Coverage coverage) {
    for (int y = 0; y < tex.height(); ++y) {
        for (int x = 0; x < tex.width(); ++x) {
            const float c = coverage(x + 0.5f, y + 0.5f) * colour.a;
            // Skipping zero coverage also keeps a above zero for the divisions below.
            if (c <= 0) continue;
            const engine::Color below = tex.GetPixel(x, y);
            const float a = c + below.a * (1 - c);
            tex.SetPixel(x, y,
                         {(colour.r * c + below.r * below.a * (1 - c)) / a,
                          (colour.g * c + below.g * below.a * (1 - c)) / a,
                          (colour.b * c + below.b * below.a * (1 - c)) / a, a});
        }
    }
    tex.Apply();
}

}  // namespace

std::shared_ptr<engine::Texture2D> PageButton(int width, int height, int direction) {
    auto tex = RoundedRect(width, height, height * 0.5f, Look::kButtonSecondary,
                           Look::kPanelEdge.WithAlpha(0.55f), 2);
    const float cx = width * 0.5f, cy = height * 0.5f;
    const float arm = height * 0.2f;
    const float half = 2.0f;  // half the stroke width in pixels
    // At height 40 and direction 1, arm is 8: the tip sits 4 pixels right of centre, the strokes'
    // outer ends 4 left of it and 8 above and below.
    const float tipX = cx + direction * arm * 0.5f, backX = cx - direction * arm * 0.5f;
    Paint(*tex, Look::Text, [&](float x, float y) {
        const float d = std::min(SegmentDistance(x, y, backX, cy - arm, tipX, cy),
                                 SegmentDistance(x, y, tipX, cy, backX, cy + arm));
        // Full ink up to 1.5 pixels from the stroke's centre line and none from 2.5, so the edge
        // blends over one pixel.
        return std::clamp(half + 0.5f - d, 0.0f, 1.0f);
    });
    return tex;
}

std::shared_ptr<engine::Texture2D> MissingThumbnail(int width, int height) {
    auto tex = NightBackdrop(width, height);
    const float fw = width * 0.28f, fh = height * 0.34f;
    const float cx = width * 0.5f, cy = height * 0.5f;
    // A film frame: a rectangle outline with sprocket marks along its top and bottom edges.
    Paint(*tex, Look::kTextSecondary.WithAlpha(0.5f), [&](float x, float y) {
        const float dx = std::abs(x - cx) - fw * 0.5f, dy = std::abs(y - cy) - fh * 0.5f;
        // The larger of dx and dy is negative inside the frame and zero on its edge, so its size
        // gives the line equal width on both sides.
        const float outline = std::abs(std::max(dx, dy));
        float c = std::clamp(1.5f - outline, 0.0f, 1.0f);
        const bool inBand =
            std::abs(std::abs(y - cy) - fh * 0.36f) < fh * 0.06f && dx < -fw * 0.08f;
        // fmod takes the sign of its dividend; adding fw keeps that positive across the band, so
        // the marks repeat evenly on both sides of the centre.
        if (inBand && std::fmod(x - cx + fw, fw / 6.0f) < fw / 12.0f) c = 1;
        return c;
    });
    return tex;
}

}  // namespace Art
