/*
 * Draws the tutorial's buttons and page dots into textures. A button starts as a pill, then
 * Overlay visits every pixel, asks a symbol function for its distance to the shape and mixes the
 * colour in by how far the pixel is covered. The symbols are built from Segment distances: the
 * smaller of two distances joins two strokes into one shape. Finish comes last, once the pixels
 * are drawn. Symbol sizes are shares of the button's height, so they scale with it.
 */
#include "app/art/tutorial_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/art/look.h"
#include "app/art/procedural_art.h"

namespace Scene::TutorialArt {
namespace {

// Distance to the segment from a to b.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay;
    // t is the nearest point's place along the segment, held to 0..1 so that points beyond an end
    // measure to that end. The two ends must differ, or this divides by zero.
    float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - ax - vx * t, py - ay - vy * t);
}

// Lays colour over the picture where symbol (a distance, negative inside) covers it.
void Overlay(engine::Texture2D& t, const engine::Color& colour,
             const std::function<float(float, float)>& symbol) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            // Measured at the pixel's centre, with a soft edge one pixel wide: distance -0.5
            // covers fully, 0 covers half, 0.5 not at all.
            float cover = std::clamp(0.5f - symbol(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            if (cover <= 0) continue;
            engine::Color under = t.GetPixel(x, y);
            float a = colour.a * cover, out = a + under.a * (1 - a);
            auto mix = [&](float c, float u) {
                // Colours are stored without alpha multiplied in, so the weighted sum is divided
                // by the resulting alpha; where that is zero there is nothing to divide.
                return out > 0 ? (c * a + u * under.a * (1 - a)) / out : 0;
            };
            t.SetPixel(x, y,
                       engine::Color(mix(colour.r, under.r), mix(colour.g, under.g),
                                     mix(colour.b, under.b), out));
        }
    }
}

// A chevron pointing right with its tip at (tx, cy), arms h high, stroke w.
float Chevron(float x, float y, float tx, float cy, float h, float w) {
    return std::min(Segment(x, y, tx - h, cy - h, tx, cy), Segment(x, y, tx - h, cy + h, tx, cy)) -
           w / 2;
}

std::shared_ptr<engine::Texture2D> Pill(int width, int height, bool primary) {
    const float radius = height * 0.5f;
    return primary ? Art::RoundedRect(width, height, radius, Look::kButtonPrimary,
                                      Look::kButtonPrimary, 0)
                   : Art::RoundedRect(width, height, radius, Look::kButtonSecondary,
                                      Look::kPanelEdge.WithAlpha(0.55f), 2);
}

std::shared_ptr<engine::Texture2D> Finish(std::shared_ptr<engine::Texture2D> t, const char* name) {
    t->setName(name);
    t->Apply();
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture2D> NextButton(int width, int height) {
    auto t = Pill(width, height, true);
    // The chevron reaches back h from its tip, so a tip at cx + h / 2 centres it.
    const float cx = width * 0.5f, cy = height * 0.5f, h = height * 0.17f, w = height * 0.07f;
    Overlay(*t, Look::kTextOnLight,
            [=](float x, float y) { return Chevron(x, y, cx + h * 0.5f, cy, h, w); });
    return Finish(t, "tutorial_next");
}

std::shared_ptr<engine::Texture2D> SkipButton(int width, int height) {
    auto t = Pill(width, height, false);
    // At height 100, h is 15: the first arrow spans cx - 15 to cx, the second cx + 1.5 to cx +
    // 16.5, and the bar stands at cx + 24.
    const float cx = width * 0.5f, cy = height * 0.5f, h = height * 0.15f, w = height * 0.06f;
    Overlay(*t, Look::Text, [=](float x, float y) {
        return std::min(Chevron(x, y, cx, cy, h, w), Chevron(x, y, cx + h * 1.1f, cy, h, w));
    });
    // A bar after the arrows: to the end.
    Overlay(*t, Look::Text, [=](float x, float y) {
        return Segment(x, y, cx + h * 1.6f, cy - h, cx + h * 1.6f, cy + h) - w / 2;
    });
    return Finish(t, "tutorial_skip");
}

std::shared_ptr<engine::Texture2D> OkButton(int width, int height) {
    auto t = Pill(width, height, true);
    const float cx = width * 0.5f, cy = height * 0.5f, s = height * 0.2f, w = height * 0.08f;
    // Rows grow upward in textures: the check's short arm is on the left, its tip at the bottom.
    Overlay(*t, Look::kTextOnLight, [=](float x, float y) {
        // At height 100 the check runs from (cx - 20, 51) down to (cx - 6, 36) and up to (cx + 22,
        // 66). Taking the smaller distance before subtracting w / 2 rounds the corner.
        return std::min(Segment(x, y, cx - s, cy + s * 0.05f, cx - s * 0.3f, cy - s * 0.7f),
                        Segment(x, y, cx - s * 0.3f, cy - s * 0.7f, cx + s * 1.1f, cy + s * 0.8f)) -
               w / 2;
    });
    return Finish(t, "tutorial_ok");
}

std::shared_ptr<engine::Texture2D> Dot(int size, bool current) {
    const engine::Color c = current ? Look::Text : Look::Text.WithAlpha(0.3f);
    // A corner radius of half the size turns the square into a disc.
    auto t = Art::RoundedRect(size, size, size * 0.5f, c, c, 0);
    return Finish(t, current ? "tutorial_dot_on" : "tutorial_dot_off");
}

}  // namespace Scene::TutorialArt
