#include "app/art/player_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/art/look.h"
#include "app/art/procedural_art.h"

namespace Scene::Art {
namespace {

constexpr int kSize = 256;

// Signed distance to a rounded rectangle centred at c with half sizes h and corner radius r.
float RoundedRect(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Signed distance to a triangle (a, b, c), negative inside.
float Triangle(float px, float py, const float* a, const float* b, const float* c) {
    auto edge = [&](const float* p, const float* q) {
        float ex = q[0] - p[0], ey = q[1] - p[1];
        float len = std::sqrt(ex * ex + ey * ey);
        return ((px - p[0]) * ey - (py - p[1]) * ex) / len;
    };
    // Counter-clockwise corners give negative values inside.
    return std::max({edge(a, b), edge(b, c), edge(c, a)});
}

// Distance to the segment from (ax, ay) to (bx, by).
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay;
    float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - ax - vx * t, py - ay - vy * t);
}

float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

engine::Color Over(const engine::Color& under, const engine::Color& top, float coverage) {
    float a = top.a * coverage;
    float out = a + under.a * (1 - a);
    if (out <= 0) return engine::Color::clear;
    auto mix = [&](float t, float u) { return (t * a + u * under.a * (1 - a)) / out; };
    return engine::Color(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), out);
}

// The views' panel (the palette's fill and light edge) with a symbol laid over it; the symbol
// gives its colour and coverage per pixel, y growing upward.
using Symbol = std::function<engine::Color(float x, float y, const engine::Color& under)>;

std::shared_ptr<engine::Texture2D> OnPanel(const std::string& name, const engine::Color& edge,
                                           const Symbol& symbol) {
    auto t =
        ::Art::RoundedRect(kSize, kSize, kSize * Look::kCornerShare * 2, Look::kPanelFill, edge, 3);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            t->SetPixel(x, y, symbol(x + 0.5f, y + 0.5f, t->GetPixel(x, y)));
    }
    t->setName(name);
    t->Apply();
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture2D> PauseMark() {
    return OnPanel("pause_mark", Look::kPanelEdge, [](float x, float y, const engine::Color& p) {
        float d = std::min(RoundedRect(x, y, 100, 128, 18, 62, 6),
                           RoundedRect(x, y, 156, 128, 18, 62, 6));
        return Over(p, Look::Text, Cover(d));
    });
}

std::shared_ptr<engine::Texture2D> PlayButton() {
    return OnPanel("play_button", Look::kPanelEdge, [](float x, float y, const engine::Color& p) {
        const float a[2] = {96, 60}, b[2] = {188, 128}, c[2] = {96, 196};
        return Over(p, Look::Text, Cover(Triangle(x, y, a, b, c) - 4.0f));
    });
}

std::shared_ptr<engine::Texture2D> HomeButton() {
    return OnPanel("home_button", Look::kPanelEdge, [](float x, float y, const engine::Color& p) {
        const float a[2] = {64, 132}, b[2] = {192, 132}, c[2] = {128, 196};
        float roof = Triangle(x, y, a, b, c) - 3.0f;
        float body = RoundedRect(x, y, 128, 100, 46, 40, 4);
        float door = RoundedRect(x, y, 128, 84, 14, 24, 3);
        return Over(p, Look::Text, Cover(std::max(std::min(roof, body), -door)));
    });
}

namespace {

// The Clearward category blue marks the chosen picture.
const engine::Color kChosen = engine::Color::FromRGBA8(2, 177, 228);

std::shared_ptr<engine::Texture2D> ChoicePicture(bool left, float pulse, bool chosen, int index) {
    const engine::Color edge = chosen ? kChosen : Look::kPanelEdge.WithAlpha(0.3f + 0.4f * pulse);
    std::string name = std::string(left ? "choice_left" : "choice_right") +
                       (chosen ? "_chosen" : "_" + std::to_string(index));
    return OnPanel(name, edge, [left, pulse, chosen](float x, float y, const engine::Color& p) {
        // An arrow pointing out to its side, nudged outward by the pulse.
        const float dir = left ? -1.0f : 1.0f;
        const float shift = 10.0f * pulse * dir;
        const float tipX = 128 + dir * 62 + shift, backX = 128 - dir * 10 + shift;
        const float a[2] = {backX, 60}, b[2] = {tipX, 128}, c[2] = {backX, 196};
        float head = left ? Triangle(x, y, c, b, a) : Triangle(x, y, a, b, c);
        float shaft = RoundedRect(x, y, 128 - dir * 40 + shift, 128, 34, 16, 4);
        engine::Color ink = Look::Text.WithAlpha(chosen ? 1.0f : 0.75f + 0.25f * pulse);
        engine::Color out = Over(p, ink, Cover(std::min(head - 2.0f, shaft)));
        if (chosen) {
            // A round check badge in the upper corner.
            float badge = std::hypot(x - 212, y - 212) - 26;
            out = Over(out, kChosen, Cover(badge));
            float tick =
                std::min(Segment(x, y, 198, 214, 208, 202), Segment(x, y, 208, 202, 226, 224));
            out = Over(out, Look::Text, Cover(tick - 4.0f));
        }
        return out;
    });
}

}  // namespace

std::vector<std::shared_ptr<engine::Sprite>> ChoiceFrames(bool left, int frames) {
    std::vector<std::shared_ptr<engine::Sprite>> out;
    frames = std::max(frames, 1);
    for (int i = 0; i < frames; ++i) {
        float pulse =
            0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(i) / static_cast<float>(frames));
        // 200 pixels a unit: 1.28 m wide at 4 m, about 18 degrees of the view.
        out.push_back(
            engine::Sprite::Create(ChoicePicture(left, pulse, false, i), {}, {0.5f, 0.5f}, 200));
    }
    return out;
}

std::shared_ptr<engine::Sprite> ChoiceChosen(bool left) {
    return engine::Sprite::Create(ChoicePicture(left, 1.0f, true, 0), {}, {0.5f, 0.5f}, 200);
}

}  // namespace Scene::Art
