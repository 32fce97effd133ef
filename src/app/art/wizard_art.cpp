/*
 * Paints choice buttons, a back button, a dotted world map and viewer icons into textures. Shapes
 * are distances in pixels, negative inside: Cover turns a distance into a soft edge, and Blend
 * lays a colour over the pixel by that share, so the order of calls decides what lies on top. The
 * buttons draw their marks with Stroke over a rounded rectangle, while the map and the viewer icon
 * blend shape by shape themselves. Rows grow upward, so a larger y is higher in the picture.
 */
#include "app/art/wizard_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/art/look.h"
#include "app/art/procedural_art.h"

namespace Art {
namespace {

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Coverage of a shape from its signed distance in pixels (negative inside).
float Cover(float d) {
    // The edge is 1.5 pixels wide: full cover at -0.75, half at 0, none at 0.75. At 0.375, t is
    // 0.75 and the cover about 0.16.
    return 1 - Smooth(-0.75f, 0.75f, d);
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    // Clamping makes points beyond an end measure to that end. The ends must differ, or the
    // division is by zero.
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - ax - vx * t, dy = py - ay - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

void Blend(engine::Texture2D& tex, int x, int y, const engine::Color& c, float cover) {
    if (cover <= 0) return;
    const engine::Color below = tex.GetPixel(x, y);
    const float a = c.a * cover;
    const float out = a + below.a * (1 - a);
    // Past this point out is safe to divide by, which turns the weighted sum back into a colour
    // without alpha multiplied in. Half cover over a clear pixel gives the full colour at alpha
    // 0.5.
    if (out <= 0) return;
    tex.SetPixel(x, y,
                 {(c.r * a + below.r * below.a * (1 - a)) / out,
                  (c.g * a + below.g * below.a * (1 - a)) / out,
                  (c.b * a + below.b * below.a * (1 - a)) / out, out});
}

// A stroke through the points (a polyline), of width w, into the texture.
template <size_t N>
void Stroke(engine::Texture2D& tex, const std::array<float, N>& pts, float w,
            const engine::Color& c) {
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x) {
            float d = 1e9f;
            // pts holds x, y pairs, and each step of two takes the next segment: six floats make
            // two segments. Blending once with the smallest distance keeps a translucent stroke
            // from doubling up at the joints.
            for (size_t i = 0; i + 3 < N; i += 2)
                d = std::min(d, SegmentDistance(x + 0.5f, y + 0.5f, pts[i], pts[i + 1], pts[i + 2],
                                                pts[i + 3]));
            Blend(tex, x, y, c, Cover(d - w * 0.5f));
        }
}

// An ellipse in degrees: centre and half extents in longitude and latitude. Nothing wraps at 180
// degrees, so a blob has to end before it.
struct Blob {
    float lon, lat, rLon, rLat;
    bool northAmerica;
};

// The continents as a few soft ellipses: enough for a map anyone reads at a glance.
constexpr std::array kLand{
    Blob{-103, 50, 30, 17, true}, Blob{-88, 34, 16, 11, true},  Blob{-42, 72, 12, 8, true},
    Blob{-150, 64, 14, 7, true},  Blob{-96, 20, 9, 6, true},    Blob{-60, -12, 14, 20, false},
    Blob{-68, -38, 7, 12, false}, Blob{14, 50, 17, 9, false},   Blob{20, 2, 19, 24, false},
    Blob{14, 24, 22, 9, false},   Blob{92, 52, 46, 16, false},  Blob{104, 26, 22, 12, false},
    Blob{78, 18, 7, 10, false},   Blob{134, -25, 15, 9, false}, Blob{138, 37, 4, 7, false},
};

}  // namespace

std::shared_ptr<engine::Texture2D> ChoiceButton(int width, int height, bool chosen) {
    const float radius = height * 0.5f;
    auto tex = chosen ? RoundedRect(width, height, radius, Look::kNightGlow, Look::Text, 4)
                      : RoundedRect(width, height, radius, Look::kButtonSecondary,
                                    Look::kPanelEdge.WithAlpha(0.55f), 2);
    if (chosen) {
        // The check mark sits in the left cap, clear of the centred label.
        const float cx = height * 0.4f, cy = height * 0.5f, s = height * 0.14f;
        Stroke(*tex,
               std::array<float, 6>{cx - s, cy, cx - s * 0.25f, cy - s * 0.8f, cx + s * 1.1f,
                                    cy + s * 0.9f},
               height * 0.07f, Look::Text);
    }
    tex->setName(chosen ? "ChoiceButtonOn" : "ChoiceButton");
    return tex;
}

std::shared_ptr<engine::Texture2D> BackButton(int width, int height) {
    auto tex = RoundedRect(width, height, height * 0.5f, Look::kButtonSecondary,
                           Look::kPanelEdge.WithAlpha(0.55f), 2);
    // The middle point of the stroke lies s / 2 left of the centre and the two ends s / 2 right of
    // it, which makes the chevron point left.
    const float cx = width * 0.5f, cy = height * 0.5f, s = height * 0.2f;
    Stroke(*tex,
           std::array<float, 6>{cx + s * 0.5f, cy + s, cx - s * 0.5f, cy, cx + s * 0.5f, cy - s},
           height * 0.08f, Look::Text);
    tex->setName("BackButton");
    return tex;
}

std::shared_ptr<engine::Texture2D> RegionMap(int width, int height, MapRegion lit) {
    auto tex = RoundedRect(width, height, std::min(width, height) * Look::kCornerShare,
                           Look::kPanelFill, Look::kPanelEdge, 1.5f);
    // About 56 dots across, but never closer than 6 pixels: a width of 1120 gives a spacing of 20
    // and a dot radius of 7.2.
    const float spacing = std::max(6.0f, width / 56.0f);
    const float dot = spacing * 0.36f;
    const engine::Color bright = Look::Text;
    const engine::Color dim = Look::kTextSecondary.WithAlpha(0.28f);
    const float margin = spacing;
    for (float gy = margin; gy < height - margin; gy += spacing) {
        for (float gx = margin; gx < width - margin; gx += spacing) {
            // The dot's place on a world map from 180 W to 180 E and 70 S to 80 N.
            const float lon = -180 + 360 * (gx - margin) / (width - 2 * margin);
            // The first row sits at -60 degrees, and the far margin would be 85.
            const float lat = -60 + 145 * (gy - margin) / (height - 2 * margin);
            int hit = -1;
            for (const Blob& b : kLand) {
                const float u = (lon - b.lon) / b.rLon, v = (lat - b.lat) / b.rLat;
                if (u * u + v * v <= 1) {
                    hit = b.northAmerica ? 1 : 0;
                    // A North American blob wins wherever blobs overlap, so the result doesn't
                    // depend on the table's order.
                    if (hit == 1) break;
                }
            }
            if (hit < 0) continue;
            // Lit when the dot's side matches the one asked for; with Other, everything outside
            // North America lights up.
            const bool isLit = (hit == 1) == (lit == MapRegion::NorthAmerica);
            const engine::Color c = isLit ? bright : dim;
            // One extra pixel leaves room for the soft edge. The box stays inside the picture,
            // since the margin is a whole spacing, at least 6, and dot + 1 is then smaller than
            // it.
            const int x0 = static_cast<int>(gx - dot - 1), x1 = static_cast<int>(gx + dot + 1);
            const int y0 = static_cast<int>(gy - dot - 1), y1 = static_cast<int>(gy + dot + 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float dx = x + 0.5f - gx, dy = y + 0.5f - gy;
                    Blend(*tex, x, y, c, Cover(std::sqrt(dx * dx + dy * dy) - dot));
                }
        }
    }
    tex->setName(lit == MapRegion::NorthAmerica ? "MapNorthAmerica" : "MapOther");
    return tex;
}

std::shared_ptr<engine::Texture2D> ViewerIcon(int width, int height, int lenses) {
    auto tex = engine::Texture2D::Create(width, height);
    const float bw = width * 0.78f, bh = height * 0.62f;
    const float hw = bw * 0.5f, hh = bh * 0.5f, r = bh * 0.28f;
    const float cx = width * 0.5f, cy = height * 0.5f;
    const float edge = std::max(3.0f, height * 0.025f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // The viewer's body: a rounded box with a notch for the nose at the bottom.
            const float qx = std::abs(px) - (hw - r), qy = std::abs(py) - (hh - r);
            // Distance to a rounded box: the first part measures outside the corners, the second
            // goes negative inside, and subtracting r rounds the corners.
            float body = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                   std::max(qy, 0.0f) * std::max(qy, 0.0f)) +
                         std::min(std::max(qx, qy), 0.0f) - r;
            const float nx = px, ny = py + hh;
            // Taking the larger of the body and the negated circle cuts the circle out. Its centre
            // lies on the bottom edge, so only its upper half bites into the body.
            body = std::max(body, -(std::sqrt(nx * nx + ny * ny) - bh * 0.22f));
            Blend(*tex, x, y, Look::kButtonSecondary, Cover(body));
            // The outline covers distances from -edge to 0, so it lies within the body and follows
            // the notch too.
            Blend(*tex, x, y, Look::Text, Cover(std::abs(body + edge * 0.5f) - edge * 0.5f));
            // The lenses: one wide in the middle, or one per eye.
            const float lr = lenses == 1 ? bh * 0.3f : bh * 0.24f;
            for (int i = 0; i < lenses; ++i) {
                const float lx = lenses == 1 ? 0 : (i == 0 ? -bw * 0.24f : bw * 0.24f);
                // Dividing x by 1.7 stretches the single lens into an ellipse, 0.51 bh to each
                // side and 0.3 bh up and down.
                const float ex = lenses == 1 ? px / 1.7f : px - lx;
                const float ey = py - bh * 0.06f;
                const float d = std::sqrt(ex * ex + ey * ey) - lr;
                Blend(*tex, x, y, Look::kNightGlow, Cover(d));
                Blend(*tex, x, y, Look::Text, Cover(std::abs(d + edge * 0.5f) - edge * 0.5f));
            }
        }
    tex->setName(lenses == 1 ? "ViewerSingleLens" : "ViewerMultiLens");
    return tex;
}

}  // namespace Art
