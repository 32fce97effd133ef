/*
 * Computes the stage's textures pixel by pixel and keeps one set of them in a cache held as an
 * engine service. The drawing functions share a few helpers for smooth steps, colour mixing and
 * soft dots, and those that scatter stars or windows take a seed for their random numbers. The
 * cache counts the steps already run: DrawStagePicturesStep advances it by one step a call, while
 * StagePictures runs whatever is left before handing the set out. Callers may therefore use either
 * one first, and no step runs twice on the same cache.
 */
#include "app/art/stage_art.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/art/look.h"
#include "engine/core/world_services.h"

namespace StageArt {
namespace {

using engine::Color;

constexpr float kPi = 3.14159265358979f;

// Returns 0 up to e0 and 1 from e1, with a curve between that is level at both ends, so blends
// show no crease; Smooth(0, 1, 0.25) is about 0.156. e0 and e1 must differ, as their difference is
// the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// t is not clamped here; the callers pass values from 0 to 1.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color Over(const Color& top, const Color& below) {
    const float a = top.a + below.a * (1 - top.a);
    // With both layers fully transparent there is no colour to recover, and the divisions below
    // would be by zero.
    if (a <= 0) return Color::clear;
    return {(top.r * top.a + below.r * below.a * (1 - top.a)) / a,
            (top.g * top.a + below.g * below.a * (1 - top.a)) / a,
            (top.b * top.a + below.b * below.a * (1 - top.a)) / a, a};
}

// Adds a soft round dot of colour (alpha scaled) at (cx, cy) with radius r pixels.
void Dot(engine::Texture2D& t, float cx, float cy, float r, const Color& c) {
    // The box is clipped to the picture, so a dot may overlap the border or lie outside it; in the
    // latter case the loops do not run. Apply is left to the caller, which can then lay many dots
    // first.
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)),
              x1 = std::min(t.width() - 1, static_cast<int>(cx + r + 1));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)),
              y1 = std::min(t.height() - 1, static_cast<int>(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The floor of half a pixel keeps the divisor above zero and lets a tiny dot still
            // reach a pixel centre.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / std::max(r, 0.5f);
            const float a = (1 - Smooth(0.0f, 1.0f, d)) * c.a;
            if (a <= 0) continue;
            t.SetPixel(x, y, Over(Color(c.r, c.g, c.b, a), t.GetPixel(x, y)));
        }
}

}  // namespace

std::shared_ptr<engine::Texture2D> ShutterSlats(int width, int height) {
    auto t = engine::Texture2D::Create(width, height);
    const int slats = 22;
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height;
        // s runs from 0 to 1 within each slat. At s = 0 the groove term brings shade down to 0.27;
        // at the middle it is 0.92.
        const float s = std::fmod(v * slats, 1.0f);
        // Each slat is lit on its upper curve and shaded in its groove.
        float shade = 0.62f + 0.3f * std::sin(s * kPi) - 0.35f * (1 - Smooth(0.0f, 0.08f, s));
        shade *= 0.85f + 0.15f * v;
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            // The outer 3% on each side darkens, down to 70% at the very border.
            const float edge = Smooth(0.0f, 0.03f, u) * Smooth(0.0f, 0.03f, 1 - u);
            const float k = shade * (0.7f + 0.3f * edge);
            t->SetPixel(x, y, Color(0.52f * k, 0.56f * k, 0.62f * k, 1));
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> SignalLamp(int size) {
    auto t = engine::Texture2D::Create(size * 2, size, Color(0.06f, 0.07f, 0.09f, 1));
    for (int half = 0; half < 2; ++half) {
        // The two lamps lie side by side in a picture twice as wide as high: at size 64 their
        // centres are at x = 32 and x = 96. The largest radius is 0.44 of size, so neither lamp's
        // dots spill into the other half.
        const float cx = size * (half + 0.5f), cy = size * 0.5f;
        Dot(*t, cx, cy, size * 0.44f, Color(0.02f, 0.02f, 0.03f, 1));
        if (half == 0) {
            Dot(*t, cx, cy, size * 0.34f, Color(0.22f, 0.05f, 0.05f, 1));
        } else {
            // The order matters, as each dot covers the one before: a green halo, then the lens,
            // then a small, nearly white core.
            Dot(*t, cx, cy, size * 0.4f, Color(0.2f, 1.0f, 0.45f, 0.6f));
            Dot(*t, cx, cy, size * 0.34f, Color(0.35f, 1.0f, 0.55f, 1));
            Dot(*t, cx, cy, size * 0.16f, Color(0.9f, 1.0f, 0.92f, 1));
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> DomeSky(int width, int height) {
    auto t = engine::Texture2D::Create(width, height);
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height;
        // The two blends overlap between v = 0.3 and 0.35, so the sky shows no flat band where one
        // hands over to the other.
        Color c = Mix(Look::kNightGlow, Look::kNight, Smooth(0.0f, 0.35f, v));
        c = Mix(c, Look::kNightDeep, Smooth(0.3f, 1.0f, v));
        for (int x = 0; x < width; ++x) {
            // Faint ribs of the dome's frame.
            const float u = (x + 0.5f) / width;
            // Dividing by 24 turns the distance within one repeat back into a share of the width,
            // which the line's thickness is given in. Ribs sit at the middle of each repeat, the
            // first at u = 1/48, so none falls on the picture's left or right border.
            const float rib =
                1 - Smooth(0.0f, 0.004f, std::abs(std::fmod(u * 24, 1.0f) - 0.5f) / 24);
            const float ring =
                1 - Smooth(0.0f, 0.006f, std::abs(std::fmod(v * 6, 1.0f) - 0.5f) / 6);
            // Ribs and rings brighten the sky by up to a quarter near the horizon and fade out
            // towards the top.
            const float k = 1 + 0.25f * std::max(rib, ring) * (1 - v);
            t->SetPixel(x, y, Color(c.r * k, c.g * k, c.b * k, 1));
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> StarSky(int width, int height, uint32_t seed) {
    auto t = engine::Texture2D::Create(width, height);
    // Written straight into the pixels: this is the largest picture the stage draws.
    std::vector<uint8_t>& px = t->mutablePixels();
    // The centre line depends on x alone, so it is worked out once per column. It makes one full
    // sine wave across the width, between v = 0.2 and 0.7, so the band meets itself where the left
    // and right edges join.
    std::vector<float> bandCentre(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        bandCentre[static_cast<size_t>(x)] = 0.45f + 0.25f * std::sin((x + 0.5f) / width * 2 * kPi);
    const Color low(0.02f, 0.025f, 0.06f, 1), high(0.005f, 0.006f, 0.02f, 1),
        milk(0.12f, 0.12f, 0.2f, 1);
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height;
        const Color base = Mix(low, high, v);
        uint8_t* row = &px[static_cast<size_t>(y) * static_cast<size_t>(t->rowStride())];
        for (int x = 0; x < width; ++x) {
            // A milky band across the sky: a smooth bump round its wavy centre line.
            const float d = (v - bandCentre[static_cast<size_t>(x)]) / 0.18f;
            const float bump = std::max(0.0f, 1 - d * d);
            const Color c = Mix(base, milk, bump * bump * 0.5f);
            c.ToRGBA8(row + static_cast<size_t>(x) * 4);
        }
    }
    // Stars go on after the sky is complete, because Dot blends with the pixels already there.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> r(0, 1);
    // One try per 180 pixels: 1536 x 384 gives 3276. Some are dropped below, so fewer stars are
    // drawn.
    const int count = width * height / 180;
    for (int i = 0; i < count; ++i) {
        const float x = r(rng) * width, y = r(rng) * height;
        // Fewer stars high up, where the rings of the dome are short.
        if (r(rng) > std::cos(y / height * kPi * 0.5f) + 0.15f) continue;
        // Cubing favours small values, so most stars are faint and few are bright: a draw of 0.5
        // becomes 0.125. b sets both the alpha and the radius, so brighter stars are also larger.
        const float b = std::pow(r(rng), 3.0f);
        const float warm = r(rng);
        const Color c(0.75f + 0.25f * warm, 0.8f + 0.1f * warm, 1.0f - 0.2f * warm,
                      0.35f + 0.65f * b);
        Dot(*t, x, y, 0.6f + 1.3f * b, c);
    }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> TwinkleStars(int width, int height, uint32_t seed) {
    // The clear pixels are white rather than black, so filtering between a star and its
    // surroundings would not darken the star's rim.
    auto t = engine::Texture2D::Create(width, height, Color(1, 1, 1, 0));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> r(0, 1);
    // One star per 2500 pixels, so 58 at 768 x 192. The factor 0.8 keeps star centres out of the
    // top fifth.
    for (int i = 0; i < width * height / 2500; ++i)
        Dot(*t, r(rng) * width, r(rng) * height * 0.8f, 1.2f + 1.2f * r(rng), Color(1, 1, 1, 0.9f));
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> Glow(int size, const Color& colour) {
    auto t = engine::Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d =
                std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            // The colour is the same in all pixels and only alpha falls off. Halfway out it is
            // about 0.22 of the full value; the corners, where d passes 1, are held at 0 before
            // the power is taken.
            const float a = std::pow(std::max(0.0f, 1 - d), 2.2f);
            t->SetPixel(x, y, Color(colour.r, colour.g, colour.b, a * colour.a));
        }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> Streak(int width, int height) {
    auto t = engine::Texture2D::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = std::abs((y + 0.5f) / height - 0.5f) * 2;
            // Alpha grows towards the right, and so does the streak's width: at u = 0.5 it reaches
            // halfway from the centre line to the border. The floor of 0.05 keeps the divisor from
            // vanishing at the tail.
            const float a = std::pow(u, 2.5f) * (1 - Smooth(0.0f, 1.0f, v / std::max(u, 0.05f)));
            t->SetPixel(x, y, Color(0.85f, 0.92f, 1, a));
        }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> CityNight(int width, int height, uint32_t seed) {
    auto t = engine::Texture2D::Create(width, height);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> r(0, 1);
    // The skyline: towers of random heights; above them the glow of the city in the air.
    std::vector<float> top(static_cast<size_t>(width));
    for (int x = 0; x < width;) {
        // Towers are 6 to 23 pixels wide and stand side by side; the inner loop moves x on as well
        // and cuts the last one off at the border. The power in the next line makes low towers
        // more common than high ones.
        const int w = 6 + static_cast<int>(r(rng) * 18);
        const float h = 0.15f + 0.55f * std::pow(r(rng), 1.6f);
        for (int i = 0; i < w && x < width; ++i, ++x) top[static_cast<size_t>(x)] = h;
    }
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / height;
        for (int x = 0; x < width; ++x) {
            Color c = Mix(Color(0.2f, 0.22f, 0.35f, 1), Color(0.03f, 0.04f, 0.1f, 1),
                          Smooth(0.0f, 0.9f, v));
            if (v < top[static_cast<size_t>(x)]) {
                c = Color(0.02f, 0.025f, 0.05f, 1);
                // Windows are 2 x 2 pixels on a grid of 4 x 5. Random numbers are drawn only for
                // window pixels below a tower's top, so changing the grid or the towers also
                // changes which later windows are lit.
                const bool window = (x % 4 < 2) && (y % 5 < 2);
                if (window && r(rng) < 0.35f) {
                    const float k = 0.5f + 0.5f * r(rng);
                    c = Color(1.0f * k, 0.82f * k, 0.5f * k, 1);
                }
            }
            t->SetPixel(x, y, c);
        }
    }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> TurntableTop(int size) {
    auto t = engine::Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d =
                std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            // A dark groove starts at every ninth of the radius and takes up 4% of the spacing.
            // The sine in the next line adds much finer rings, with brightness from 0.24 to 0.40
            // before the groove darkens it.
            const float groove = std::fmod(d * 9, 1.0f) < 0.04f ? 0.55f : 1.0f;
            const float k = (0.32f + 0.08f * std::sin(d * 140)) * groove;
            t->SetPixel(x, y, Color(k, k * 1.02f, k * 1.08f, 1));
        }
    t->Apply();
    return t;
}

std::shared_ptr<engine::Texture2D> ButtonIcon(Icon icon, int size) {
    auto t = engine::Texture2D::Create(size, size, Color(1, 1, 1, 0));
    const float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f - c, py = y + 0.5f - c;
            const float d = std::hypot(px, py) / c;  // 0 centre, 1 rim
            const float a = std::atan2(py, px);
            // The badge and its edge.
            const float inside = 1 - Smooth(0.96f, 1.0f, d);
            // The layers go on from the bottom up: badge, edge line, then symbol. Each alpha is
            // multiplied by inside, so nothing shows beyond the rim.
            Color col(0.07f, 0.09f, 0.16f, 0.88f * inside);
            const float edge = (1 - Smooth(0.0f, 0.025f, std::abs(d - 0.93f))) * inside;
            col = Over(Color(0.96f, 0.97f, 0.98f, 0.55f * edge), col);
            float ink = 0;
            switch (icon) {
                case Icon::Setting: {
                    // A gear: a toothed ring round a hole.
                    const float teeth = 0.5f + 0.08f * (std::cos(a * 8) > 0.2f ? 1.0f : -1.0f);
                    ink = (1 - Smooth(teeth - 0.02f, teeth + 0.02f, d)) * Smooth(0.2f, 0.24f, d);
                    break;
                }
                case Icon::Tutorial: {
                    // A play mark inside a ring: the tutorial is a short film.
                    const float ring = 1 - Smooth(0.025f, 0.045f, std::abs(d - 0.6f));
                    // The shift moves the triangle left: it spans -0.28 to 0.22 of the radius, is
                    // 0.3 high to each side at its back and narrows to a point at the right.
                    const float tx = px / c + 0.08f, ty = py / c;
                    const bool tri = tx > -0.2f && tx < 0.3f && std::abs(ty) < (0.3f - tx) * 0.6f;
                    ink = std::max(ring, tri ? 1.0f : 0.0f);
                    break;
                }
                case Icon::Planeta: {
                    // A five-pointed star: within each tenth of the turn the edge runs straight
                    // from an outer point to an inner one.
                    const float ro = 0.6f, ri = 0.26f, sector = kPi / 5;
                    // Angles are measured from the point at the top. Adding 4 pi, ten whole
                    // repeats, keeps the dividend positive without changing the result, as fmod
                    // would otherwise return negative values. The next line mirrors the second
                    // half of each repeat, so phi runs from 0 at an outer point to 36 degrees at
                    // an inner one.
                    float phi = std::fmod(a - kPi / 2 + 4 * kPi, 2 * sector);
                    if (phi > sector) phi = 2 * sector - phi;
                    const float ox = ro, oy = 0, ix = ri * std::cos(sector),
                                iy = ri * std::sin(sector);
                    const float ex = ix - ox, ey = iy - oy;
                    const float dx = std::cos(phi), dy = std::sin(phi);
                    // Where the ray at angle phi crosses the line from the outer to the inner
                    // point, found with cross products. It gives 0.6 at phi = 0 and 0.26 at phi =
                    // sector.
                    const float edge = (ox * ey - oy * ex) / (dx * ey - dy * ex);
                    ink = 1 - Smooth(edge - 0.02f, edge + 0.02f, d);
                    break;
                }
            }
            col = Over(Color(0.96f, 0.97f, 0.98f, ink * inside), col);
            t->SetPixel(x, y, col);
        }
    t->Apply();
    return t;
}

namespace {

struct PictureCache {
    Pictures pictures;
    // Also the number of the next case to run in DrawOne.
    int drawn = 0;  // how many of the steps below have run
};

// One picture a step, largest last.
bool DrawOne(PictureCache& cache) {
    Pictures& p = cache.pictures;
    // The count goes up before the picture is drawn, while the switch uses the old value. The last
    // case thus leaves it at 11, and that same call returns true. A new case must raise the 11
    // here and in the two functions below, or it would not be reached.
    switch (cache.drawn++) {
        case 0:
            p.slats = ShutterSlats(128, 512);
            break;
        case 1:
            p.lamp = SignalLamp(64);
            break;
        case 2:
            p.domeSky = DomeSky(512, 256);
            break;
        case 3:
            p.twinkle = TwinkleStars(768, 192, 23);
            break;
        case 4:
            // These five share a step because they are small: together 55,296 pixels, fewer than
            // the slats alone.
            p.warmGlow = Glow(128, Color(1.0f, 0.86f, 0.62f, 0.75f));
            p.coolGlow = Glow(128, Color(0.65f, 0.8f, 1.0f, 0.75f));
            p.starGlow = Glow(64, Color(0.8f, 0.88f, 1.0f, 1));
            p.planetaGlow = Glow(128, Color(0.45f, 0.6f, 1.0f, 1));
            p.streak = Streak(128, 16);
            break;
        case 5:
            p.city = CityNight(1024, 128, 7);
            break;
        case 6:
            p.turntable = TurntableTop(256);
            break;
        case 7:
            p.iconSetting = ButtonIcon(Icon::Setting, 160);
            break;
        case 8:
            p.iconTutorial = ButtonIcon(Icon::Tutorial, 160);
            break;
        case 9:
            p.iconPlaneta = ButtonIcon(Icon::Planeta, 160);
            break;
        case 10:
            p.starSky = StarSky(1536, 384, 11);
            break;
        default:
            // Undoes the increment, so calls after the end leave the count where it was.
            cache.drawn = 11;
            return true;
    }
    return cache.drawn >= 11;
}

}  // namespace

bool DrawStagePicturesStep() {
    auto& cache = engine::CurrentService<PictureCache>();
    // A full cache returns at once without entering DrawOne.
    return cache.drawn >= 11 || DrawOne(cache);
}

// Draws all the remaining steps in this one call, which is slow if the start-up has not run them
// yet. The reference points into the cache and is valid only as long as that lives; copying a
// picture's shared_ptr keeps that texture alive for longer.
const Pictures& StagePictures() {
    auto& cache = engine::CurrentService<PictureCache>();
    while (cache.drawn < 11) DrawOne(cache);
    return cache.pictures;
}

}  // namespace StageArt
