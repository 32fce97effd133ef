/*
 * Draws the player's button pictures in code, with no image files. Paint visits each pixel and
 * asks a function for its colour; that function starts from the shared Panel and lays a mark over
 * it. Marks are signed distances in pixels, negative inside, joined with min and cut with max,
 * which Cover turns into soft-edged opacity and Over blends. ChoiceFrames and ChoiceChosen wrap
 * the arrow pictures as sprites.
 */
#include "app/templates/player_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace Scene::Art {
namespace {

// The marks below use fixed pixel coordinates for a 256 square, while Panel follows this constant.
// A change here resizes the panel and leaves the marks where they are.
constexpr int kSize = 256;
// The panel colour and its edge (dark translucent, a light rim).
const engine::Color kPanel(0.043f, 0.063f, 0.125f, 0.8f);
const engine::Color kEdge(0.96f, 0.97f, 0.98f, 0.35f);
const engine::Color kInk(0.96f, 0.97f, 0.98f, 1.0f);

// Signed distance to a rounded rectangle centred at c with half sizes h and corner radius r.
float RoundedRect(float x, float y, float cx, float cy, float hx, float hy, float r) {
    // Folds the point into one quadrant and measures from a box shrunk by r. For the pause bar at
    // (100, 128), half sizes 18 and 62, r 6, the point (124, 128) gives qx 12 and qy -56, so the
    // result is 12 - 6 = 6: six pixels beyond the edge at 118.
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Signed distance to a triangle (a, b, c), negative inside.
float Triangle(float px, float py, const float* a, const float* b, const float* c) {
    // The cross product over the edge's length is the distance to that edge's line. Past a corner
    // the largest of the three is less than the true distance, so subtracting a margin grows the
    // triangle with sharp corners.
    auto edge = [&](const float* p, const float* q) {
        float ex = q[0] - p[0], ey = q[1] - p[1];
        float len = std::sqrt(ex * ex + ey * ey);
        return ((px - p[0]) * ey - (py - p[1]) * ex) / len;
    };
    // Counter-clockwise corners give negative values inside.
    return std::max({edge(a, b), edge(b, c), edge(c, a)});
}

// A one-pixel ramp across the outline: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0, which
// smooths the edges.
float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Source-over blending with colours not multiplied by alpha, hence the division by the resulting
// alpha. Two fully transparent inputs return early, as that division would be by zero.
engine::Color Over(const engine::Color& under, const engine::Color& top, float coverage) {
    float a = top.a * coverage;
    float out = a + under.a * (1 - a);
    if (out <= 0) return engine::Color::clear;
    auto mix = [&](float t, float u) { return (t * a + u * under.a * (1 - a)) / out; };
    return engine::Color(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), out);
}

// Paints a texture pixel by pixel; y grows upward (rows bottom-up).
std::shared_ptr<engine::Texture2D> Paint(const std::string& name, int w, int h,
                                         const std::function<engine::Color(float, float)>& at) {
    auto t = engine::Texture2D::Create(w, h, engine::Color::clear);
    t->setName(name);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, at(x + 0.5f, y + 0.5f));
    }
    t->Apply();
    return t;
}

// The square runs from 4 to 252. The rim covers d from -3.5 to -0.5, a 3 pixel band just inside
// the edge.
engine::Color Panel(float x, float y, const engine::Color& edge) {
    const float c = kSize / 2.0f, half = kSize / 2.0f - 4, radius = kSize * 0.12f;
    float d = RoundedRect(x, y, c, c, half, half, radius);
    engine::Color p = Over(engine::Color::clear, kPanel, Cover(d));
    return Over(p, edge, Cover(std::abs(d + 2.0f) - 1.5f));
}

}  // namespace

std::shared_ptr<engine::Texture2D> PauseMark() {
    return Paint("pause_mark", kSize, kSize, [](float x, float y) {
        engine::Color p = Panel(x, y, kEdge);
        // Bars from x 82 to 118 and 138 to 174; min joins them into one shape.
        float d = std::min(RoundedRect(x, y, 100, 128, 18, 62, 6), RoundedRect(x, y, 156, 128, 18, 62, 6));
        return Over(p, kInk, Cover(d));
    });
}

std::shared_ptr<engine::Texture2D> PlayButton() {
    return Paint("play_button", kSize, kSize, [](float x, float y) {
        engine::Color p = Panel(x, y, kEdge);
        const float a[2] = {96, 60}, b[2] = {188, 128}, c[2] = {96, 196};
        return Over(p, kInk, Cover(Triangle(x, y, a, b, c) - 4.0f));
    });
}

std::shared_ptr<engine::Texture2D> HomeButton() {
    return Paint("home_button", kSize, kSize, [](float x, float y) {
        engine::Color p = Panel(x, y, kEdge);
        const float a[2] = {64, 132}, b[2] = {192, 132}, c[2] = {128, 196};
        float roof = Triangle(x, y, a, b, c) - 3.0f;
        float body = RoundedRect(x, y, 128, 100, 46, 40, 4);
        float door = RoundedRect(x, y, 128, 84, 14, 24, 3);
        // The roof, grown by 3, reaches down to y 129 and overlaps the body, whose top is 140, so
        // no seam shows. The max with the negated door cuts it out; door and body both end at y
        // 60, so the doorway is open at the bottom.
        float house = std::max(std::min(roof, body), -door);
        return Over(p, kInk, Cover(house));
    });
}

namespace {

std::shared_ptr<engine::Texture2D> ChoicePicture(bool left, float pulse, bool chosen, int index) {
    const engine::Color accent = chosen ? engine::Color(0.008f, 0.694f, 0.894f, 1)  // Clearward
                                        : engine::Color(0.96f, 0.97f, 0.98f, 0.35f + 0.4f * pulse);
    std::string name = std::string(left ? "choice_left" : "choice_right") +
                       (chosen ? "_chosen" : "_" + std::to_string(index));
    return Paint(name, kSize, kSize, [left, pulse, chosen, accent](float x, float y) {
        engine::Color p = Panel(x, y, accent);
        // An arrow pointing out to its side, nudged outward by the pulse.
        float dir = left ? -1.0f : 1.0f;
        float shift = 10.0f * pulse * dir;
        float tipX = 128 + dir * 62 + shift, backX = 128 - dir * 10 + shift;
        const float a[2] = {backX, 60}, b[2] = {tipX, 128}, c[2] = {backX, 196};
        // Mirroring reverses the winding, so the left arrow passes its corners backwards. In the
        // wrong order no point would come out negative and the head would vanish.
        float head = left ? Triangle(x, y, c, b, a) : Triangle(x, y, a, b, c);
        // Without shift the right shaft spans x 54 to 122 and the head starts at 118, so the two
        // overlap.
        float shaft = RoundedRect(x, y, 128 - dir * 40 + shift, 128, 34, 16, 4);
        float arrow = std::min(head - 2.0f, shaft);
        engine::Color ink = kInk;
        ink.a = chosen ? 1.0f : 0.75f + 0.25f * pulse;
        engine::Color out = Over(p, ink, Cover(arrow));
        if (chosen) {
            // A check mark in the corner.
            const float m[2] = {186, 64}, n[2] = {204, 46}, o[2] = {234, 92};
            float tick = std::min(std::abs(Triangle(x, y, m, n, o)) - 5.0f, 1e9f);
            out = Over(out, accent, Cover(tick));
        }
        return out;
    });
}

}  // namespace

std::vector<std::shared_ptr<engine::Sprite>> ChoiceFrames(bool left, int frames) {
    std::vector<std::shared_ptr<engine::Sprite>> out;
    frames = std::max(frames, 1);
    for (int i = 0; i < frames; ++i) {
        // Four frames give pulses 0, 0.5, 1, 0.5. The last leads back into the first without a
        // repeated frame, so the loop runs smoothly.
        float pulse = 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(i) / frames);
        // 200 pixels a unit: 1.28 m wide at 4 m, about 18 degrees of the view.
        out.push_back(engine::Sprite::Create(ChoicePicture(left, pulse, false, i), {}, {0.5f, 0.5f}, 200));
    }
    return out;
}

// Pulse 1 holds the arrow at its outermost position, 10 pixels out.
std::shared_ptr<engine::Sprite> ChoiceChosen(bool left) {
    return engine::Sprite::Create(ChoicePicture(left, 1.0f, true, 0), {}, {0.5f, 0.5f}, 200);
}

}  // namespace Scene::Art
