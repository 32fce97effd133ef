#include "tools/tutorial_clips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <system_error>
#include <thread>

#include "tools/movie_encoder.h"
#include "tools/parallel_tasks.h"

namespace demo {
namespace {

namespace fs = std::filesystem;
constexpr float kPi = std::numbers::pi_v<float>;

// The night showroom's palette (docs/look.md), as the clips need it.
constexpr Rgb kNight{0x0B, 0x10, 0x20};
constexpr Rgb kNightDeep{0x05, 0x08, 0x12};
constexpr Rgb kNightGlow{0x1C, 0x27, 0x45};
constexpr Rgb kSpot{0x3A, 0x46, 0x6A};
constexpr Rgb kText{0xF5, 0xF7, 0xFA};
constexpr Rgb kButton{0x24, 0x2D, 0x48};
constexpr Rgb kEdge{0x7E, 0x84, 0x92};  // the panel edge (28 % light) over the panel fill
constexpr Rgb kDevice{0x2B, 0x33, 0x4D};
constexpr Rgb kClearward{2, 177, 228};
constexpr Rgb kFun{7, 186, 27};
constexpr Rgb kWarm{0xF2, 0xB1, 0x4C};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// 0 before a, 1 after b, smooth between.
float Smooth(float a, float b, float t) {
    float x = Clamp01((t - a) / (b - a));
    return x * x * (3 - 2 * x);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Signed distances, negative inside; all in design units.
float Box(float x, float y, float hx, float hy, float r) {
    float qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Disc(float x, float y, float r) {
    return std::hypot(x, y) - r;
}
float Segment(float x, float y, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay;
    float t = Clamp01(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy));
    return std::hypot(x - ax - vx * t, y - ay - vy * t);
}

// A frame in design units: 454 high, origin in the middle, y down.
class Canvas {
  public:
    explicit Canvas(Image& image)
        : _image(image),
          _scale(image.height() / 454.0f),
          _cx(image.width() * 0.5f),
          _cy(image.height() * 0.5f) {}

    float halfWidth() const { return _cx / _scale; }

    // Lays colour over the pixels inside the shape (sdf in design units), within the box
    // (x0, y0)-(x1, y1) that holds the whole shape.
    void Fill(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
              Rgb colour, float alpha = 1) {
        if (alpha <= 0) return;
        int px0 = std::max(0, static_cast<int>(std::floor(_cx + x0 * _scale)) - 1);
        int px1 = std::min(_image.width() - 1, static_cast<int>(std::ceil(_cx + x1 * _scale)) + 1);
        int py0 = std::max(0, static_cast<int>(std::floor(_cy + y0 * _scale)) - 1);
        int py1 = std::min(_image.height() - 1, static_cast<int>(std::ceil(_cy + y1 * _scale)) + 1);
        for (int py = py0; py <= py1; ++py) {
            for (int px = px0; px <= px1; ++px) {
                float x = (px + 0.5f - _cx) / _scale, y = (py + 0.5f - _cy) / _scale;
                float cover = Clamp01(0.5f - sdf(x, y) * _scale);
                if (cover > 0) _image.Blend(px, py, colour, cover * alpha);
            }
        }
    }

    // Colours every pixel inside the shape from paint(x, y) (a picture seen through a window).
    void Window(float x0, float y0, float x1, float y1,
                const std::function<float(float, float)>& sdf,
                const std::function<Rgb(float, float)>& paint, float alpha = 1) {
        int px0 = std::max(0, static_cast<int>(std::floor(_cx + x0 * _scale)) - 1);
        int px1 = std::min(_image.width() - 1, static_cast<int>(std::ceil(_cx + x1 * _scale)) + 1);
        int py0 = std::max(0, static_cast<int>(std::floor(_cy + y0 * _scale)) - 1);
        int py1 = std::min(_image.height() - 1, static_cast<int>(std::ceil(_cy + y1 * _scale)) + 1);
        for (int py = py0; py <= py1; ++py) {
            for (int px = px0; px <= px1; ++px) {
                float x = (px + 0.5f - _cx) / _scale, y = (py + 0.5f - _cy) / _scale;
                float cover = Clamp01(0.5f - sdf(x, y) * _scale);
                if (cover > 0) _image.Blend(px, py, paint(x, y), cover * alpha);
            }
        }
    }

    void RoundRect(float cx, float cy, float w, float h, float r, Rgb colour, float alpha = 1) {
        Fill(
            cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2,
            [=](float x, float y) { return Box(x - cx, y - cy, w / 2, h / 2, r); }, colour, alpha);
    }
    // A rounded rectangle turned by angle (radians) about its centre.
    void TurnedRect(float cx, float cy, float w, float h, float r, float angle, Rgb colour,
                    float alpha = 1) {
        const float c = std::cos(angle), s = std::sin(angle), ext = std::hypot(w, h) / 2;
        Fill(
            cx - ext, cy - ext, cx + ext, cy + ext,
            [=](float x, float y) {
                float dx = x - cx, dy = y - cy;
                return Box(dx * c + dy * s, -dx * s + dy * c, w / 2, h / 2, r);
            },
            colour, alpha);
    }
    void Circle(float cx, float cy, float r, Rgb colour, float alpha = 1) {
        Fill(
            cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) { return Disc(x - cx, y - cy, r); }, colour, alpha);
    }
    void Ring(float cx, float cy, float r, float width, Rgb colour, float alpha = 1) {
        const float e = r + width;
        Fill(
            cx - e, cy - e, cx + e, cy + e,
            [=](float x, float y) { return std::abs(Disc(x - cx, y - cy, r)) - width / 2; }, colour,
            alpha);
    }
    // The part of a ring from the top, clockwise, up to share (0..1).
    void Arc(float cx, float cy, float r, float width, float share, Rgb colour, float alpha = 1) {
        if (share <= 0) return;
        const float e = r + width;
        Fill(
            cx - e, cy - e, cx + e, cy + e,
            [=](float x, float y) {
                float a = std::atan2(x - cx, -(y - cy));  // 0 at the top, growing clockwise
                if (a < 0) a += 2 * kPi;
                float ring = std::abs(Disc(x - cx, y - cy, r)) - width / 2;
                return a <= share * 2 * kPi ? ring : std::max(ring, 1.0f);
            },
            colour, alpha);
    }
    void Line(float ax, float ay, float bx, float by, float width, Rgb colour, float alpha = 1) {
        Fill(
            std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width,
            std::max(ay, by) + width,
            [=](float x, float y) { return Segment(x, y, ax, ay, bx, by) - width / 2; }, colour,
            alpha);
    }

  private:
    Image& _image;
    float _scale;
    float _cx, _cy;
};

// The backdrop every clip starts from: night blue, a soft glow above the middle, darker corners.
Image Backdrop(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float u = (x + 0.5f) / width - 0.5f, v = (y + 0.5f) / height - 0.4f;
            float glow = std::exp(-(u * u * 3.0f + v * v * 6.0f));
            float corner = Clamp01(std::hypot(u * 1.2f, v) - 0.35f);
            image.Set(x, y, Mix(Mix(kNight, kNightGlow, glow), kNightDeep, corner));
        }
    }
    return image;
}

// A landscape that goes on to the right without end: sky, sun, two rows of hills. x in design
// units of the landscape, y from -1 (top) to 1 (bottom).
Rgb Landscape(float x, float y, Rgb sky) {
    Rgb colour = Mix(sky, kNightGlow, Clamp01((y + 1) * 0.5f));
    float sx = std::fmod(x, 900.0f);
    if (sx < 0) sx += 900;
    if (std::hypot(sx - 300, (y + 0.45f) * 120) < 26) colour = kWarm;
    float far = 0.15f - 0.18f * std::sin(x * 0.011f) - 0.08f * std::sin(x * 0.027f + 1.3f);
    float near = 0.5f - 0.12f * std::sin(x * 0.007f + 2.0f) - 0.06f * std::sin(x * 0.031f);
    if (y > far) colour = Mix(kSpot, kNightGlow, 0.3f);
    if (y > near) colour = Mix(kNight, kSpot, 0.35f);
    return colour;
}

// The gaze cursor: a light dot, with the ring filling clockwise while it dwells.
void Cursor(Canvas& c, float x, float y, float fill, float alpha = 1) {
    c.Ring(x, y, 24, 4, kText, 0.4f * alpha);
    c.Arc(x, y, 24, 8, fill, kText, alpha);
    c.Circle(x, y, 6, kText, alpha);
}

// A secondary pill button with three lines of "label"; pressed brightens it.
void Button(Canvas& c, float x, float y, float pressed) {
    c.RoundRect(x, y, 264, 96, 48, kEdge);
    c.RoundRect(x, y, 260, 92, 46, Mix(kButton, kText, 0.55f * pressed));
    for (int i = 0; i < 3; ++i) {
        float w = i == 1 ? 70.0f : 40.0f;
        c.RoundRect(x - 50 + i * 50.0f, y, w * 0.8f, 8, 4, Mix(kText, kButton, 0.5f * pressed),
                    0.85f);
    }
}

// A thumbnail: a little landscape inside a frame of its category colour.
void Thumbnail(Canvas& c, float x, float y, float w, float h, Rgb frame, float seed,
               float overlay) {
    c.RoundRect(x, y, w, h, 8, Mix(frame, kText, overlay));
    c.Window(
        x - w / 2, y - h / 2, x + w / 2, y + h / 2,
        [=](float px, float py) { return Box(px - x, py - y, w / 2 - 6, h / 2 - 6, 4); },
        [=](float px, float py) {
            Rgb p = Landscape((px - x) * 3 + seed, (py - y) / (h / 2), Mix(frame, kNight, 0.45f));
            return Mix(p, kText, overlay * 0.6f);
        });
}

// The cardboard-style viewer seen from the front: a box with two lenses and a nose cut.
void Viewer(Canvas& c, float x, float y, float turn) {
    const float w = 250 * (1 - 0.25f * std::abs(turn)), h = 140;
    c.RoundRect(x, y, w + 6, h + 6, 24, kEdge);
    c.RoundRect(x, y, w, h, 22, kDevice);
    for (int side : {-1, 1}) {
        float lx = x + side * w * 0.24f + turn * 18;
        c.Circle(lx, y - 8, 30, kNightDeep);
        c.Ring(lx, y - 8, 30, 3, kSpot);
    }
    c.Circle(x + turn * 18, y + h / 2, 26, kNight);
}

// A phone; turned in radians, its screen painted by screen(x, y) in screen units (-1..1).
void Phone(Canvas& c, float x, float y, float w, float h, float angle,
           const std::function<Rgb(float, float)>& screen) {
    c.TurnedRect(x, y, w + 6, h + 6, 18, angle, kEdge);
    c.TurnedRect(x, y, w, h, 16, angle, kDevice);
    const float cs = std::cos(angle), sn = std::sin(angle), ext = std::hypot(w, h) / 2;
    const float sw = w / 2 - 12, sh = h / 2 - 10;
    c.Window(
        x - ext, y - ext, x + ext, y + ext,
        [=](float px, float py) {
            float dx = px - x, dy = py - y;
            return Box(dx * cs + dy * sn, -dx * sn + dy * cs, sw, sh, 6);
        },
        [=](float px, float py) {
            float dx = px - x, dy = py - y;
            return screen((dx * cs + dy * sn) / sw, (-dx * sn + dy * cs) / sh);
        });
}

// The head-mounted display from the side: visor, strap and the touch pad; pulse lights the pad.
void Headset(Canvas& c, float x, float y, float turn, float pulse) {
    const float w = 230 * (1 - 0.2f * std::abs(turn));
    c.RoundRect(x, y - 8, w + 90, 22, 11, kSpot);  // the strap
    c.RoundRect(x, y, w + 6, 126, 30, kEdge);
    c.RoundRect(x, y, w, 120, 28, kDevice);
    c.RoundRect(x + turn * 16, y - 6, w * 0.7f, 44, 18, kNightDeep);
    const float padX = x + w / 2 + 22, padY = y + 8;
    c.Circle(padX, padY, 22, Mix(kButton, kText, pulse));
    c.Ring(padX, padY, 22, 3, kEdge);
    if (pulse > 0) c.Ring(padX, padY, 22 + 30 * pulse, 3, kText, 1 - pulse);
}

// A fingertip coming in from the right to tap (x, y); reach 0 is away, 1 touching.
void Finger(Canvas& c, float x, float y, float reach) {
    const float fx = x + 24 + (1 - reach) * 90, fy = y + 40 + (1 - reach) * 50;
    c.Line(fx, fy, fx + 70, fy + 110, 34, Mix(kWarm, kText, 0.4f), 0.95f);
    c.Circle(fx, fy, 17, Mix(kWarm, kText, 0.4f), 0.95f);
}

// A view of the 360-degree world through a window, panned by pan design units.
void Panorama(Canvas& c, float x, float y, float w, float h, float pan) {
    c.RoundRect(x, y, w + 6, h + 6, 18, kEdge);
    c.Window(
        x - w / 2, y - h / 2, x + w / 2, y + h / 2,
        [=](float px, float py) { return Box(px - x, py - y, w / 2, h / 2, 16); },
        [=](float px, float py) {
            return Landscape(px - x + pan + 400, (py - y) / (h / 2), kButton);
        });
}

// A pause mark on a dark rounded square.
void PauseMark(Canvas& c, float x, float y, float size, float alpha) {
    c.RoundRect(x, y, size, size, size * 0.12f, kNightDeep, 0.8f * alpha);
    c.RoundRect(x - size * 0.14f, y, size * 0.14f, size * 0.48f, 3, kText, alpha);
    c.RoundRect(x + size * 0.14f, y, size * 0.14f, size * 0.48f, 3, kText, alpha);
}

// Page 0: the device goes on, the head turns and the world turns with it.
void LookAround(Canvas& c, float p, bool headset) {
    const float sway = std::sin(2 * kPi * p);  // one look left and right per loop
    if (headset) {
        Headset(c, -300, 0, sway, 0);
    } else {
        // The phone slides into the viewer, stays while the head turns, and comes out at the end.
        Viewer(c, -300, 20, sway * Smooth(0.25f, 0.35f, p) * (1 - Smooth(0.85f, 0.95f, p)));
        const float in = Smooth(0.0f, 0.25f, p) * (1 - Smooth(0.88f, 1.0f, p));
        Phone(c, -300, Lerp(-300, -20, in), 230, 120, 0, [](float u, float v) {
            return Mix(kNightGlow, kSpot, Clamp01((u + v + 2) * 0.25f));
        });
    }
    Panorama(c, 230, 0, 560, 300, sway * 260);
    Cursor(c, 230, 0, 0);
    // Arrows either side of the view say "turn".
    for (int side : {-1, 1}) {
        const float ax = 230 + side * 320, glow = 0.35f + 0.65f * Clamp01(side * sway);
        c.Line(ax, 0, ax - side * 22, -22, 6, kText, glow);
        c.Line(ax, 0, ax - side * 22, 22, 6, kText, glow);
    }
}

// Page 1: look at a button; the cursor fills (or the pad is tapped) and the button is pressed.
void GazePress(Canvas& c, float p, bool headset) {
    const float arrive = Smooth(0.05f, 0.28f, p), leave = Smooth(0.82f, 0.98f, p);
    const float bx = 80, by = 0, sx = -280, sy = 110;
    float press = 0, fill = 0, pulse = 0, reach = 0;
    if (headset) {
        reach = Smooth(0.32f, 0.45f, p) * (1 - Smooth(0.5f, 0.62f, p));
        pulse = p >= 0.45f && p < 0.7f ? (p - 0.45f) / 0.25f : 0;
        press = p >= 0.46f ? 1 - Smooth(0.6f, 0.8f, p) : 0;
        Headset(c, -420, 0, 0, pulse);
        Finger(c, -420 + 137, 8, reach);
    } else {
        fill = Clamp01((p - 0.3f) / 0.38f);
        press = p >= 0.68f ? 1 - Smooth(0.72f, 0.88f, p) : 0;
        if (p >= 0.8f) fill = 0;
    }
    Button(c, bx, by, press);
    if (press > 0) c.Ring(bx, by, 60 + 80 * (1 - press), 3, kText, press * 0.6f);
    const float cx = Lerp(Lerp(sx, bx, arrive), sx, leave),
                cy = Lerp(Lerp(sy, by, arrive), sy, leave);
    Cursor(c, cx, cy, fill);
}

// Page 2: look at a thumbnail, press it, the movie downloads and starts.
void ThumbnailPress(Canvas& c, float p, bool headset) {
    const Rgb frames[3] = {kClearward, kFun, kClearward};
    const float grow = Smooth(0.7f, 0.85f, p) * (1 - Smooth(0.92f, 1.0f, p));
    const float arrive = Smooth(0.02f, 0.2f, p), leave = Smooth(0.88f, 0.98f, p);
    float fill = 0, press = 0, pulse = 0, reach = 0;
    if (headset) {
        reach = Smooth(0.2f, 0.3f, p) * (1 - Smooth(0.34f, 0.44f, p));
        pulse = p >= 0.3f && p < 0.5f ? (p - 0.3f) / 0.2f : 0;
        press = p >= 0.3f ? 1 : 0;
        Headset(c, -470, 110, 0, pulse);
        Finger(c, -470 + 137, 118, reach);
    } else {
        fill = Clamp01((p - 0.2f) / 0.25f);
        press = p >= 0.45f ? 1 : 0;
        if (p >= 0.45f) fill = 0;
    }
    for (int i = 0; i < 3; ++i) {
        if (i == 1) continue;
        Thumbnail(c, -260 + 260.0f * i, -40, 220, 124, frames[i], 150.0f * i, 0);
    }
    // The chosen one grows into the playing movie.
    const float w = Lerp(220, 700, grow), h = Lerp(124, 330, grow);
    const float over = press > 0 && grow <= 0 ? 0.12f : 0.0f;
    Thumbnail(c, 0, Lerp(-40, 0, grow), w, h, frames[1], 150 + grow * 300 * (p - 0.7f), over);
    const float download = Clamp01((p - 0.47f) / 0.22f) * (1 - Smooth(0.7f, 0.72f, p));
    if (download > 0) {
        c.RoundRect(0, 50, 220, 10, 5, kSpot);
        c.RoundRect(-110 + 110 * download, 50, 220 * download, 10, 5, kText);
    }
    if (grow > 0.9f) {
        const float a = (grow - 0.9f) * 10;
        c.Circle(0, 0, 40, kNightDeep, 0.6f * a);
        c.Fill(
            -20, -24, 24, 24,
            [](float x, float y) {
                return std::max({-x - 14, x * 0.9f + std::abs(y) * 0.9f - 14});
            },
            kText, a);
    }
    if (grow <= 0)
        Cursor(c, Lerp(Lerp(-120, 0, arrive), -120, leave),
               Lerp(Lerp(120, -40, arrive), 120, leave), fill);
}

// Page 3: while the movie plays, a shake of the phone (or a tap on the pad) pauses it.
void PauseMovie(Canvas& c, float p, bool headset) {
    const float paused = Smooth(0.58f, 0.64f, p) * (1 - Smooth(0.92f, 0.98f, p));
    // The movie keeps moving while it plays and stands still while paused.
    const float movie = std::min(p, 0.6f) * 500;
    auto screen = [movie, paused](float u, float v) {
        Rgb pic = Landscape(u * 200 + movie, v, kButton);
        return Mix(pic, kNightDeep, paused * 0.45f);
    };
    if (headset) {
        const float reach = Smooth(0.38f, 0.5f, p) * (1 - Smooth(0.56f, 0.66f, p));
        const float pulse = p >= 0.5f && p < 0.7f ? (p - 0.5f) / 0.2f : 0;
        Panorama(c, 90, 0, 640, 320, movie);
        if (paused > 0) {
            c.RoundRect(90, 0, 640, 320, 16, kNightDeep, paused * 0.45f);
            PauseMark(c, 90, -40, 110, paused);
            Button(c, -50, 95, 0);
            Button(c, 230, 95, 0);
        }
        Headset(c, -440, 40, 0, pulse);
        Finger(c, -440 + 137, 48, reach);
        return;
    }
    // Three quick shakes between 0.3 and 0.56.
    const float shaking = p > 0.3f && p < 0.56f ? std::sin((p - 0.3f) / 0.26f * 3 * 2 * kPi) : 0;
    const float angle = shaking * 0.2f, shift = shaking * 40;
    Phone(c, shift, 0, 480, 250, angle, screen);
    if (std::abs(shaking) > 0.05f) {
        for (int side : {-1, 1}) {
            for (int i = 0; i < 3; ++i) {
                float ax = side * (300 + i * 22.0f) + shift, r = 50 + i * 22.0f;
                c.Line(ax, -r, ax + side * 10, 0, 5, kText, 0.8f - i * 0.2f);
                c.Line(ax + side * 10, 0, ax, r, 5, kText, 0.8f - i * 0.2f);
            }
        }
    }
    if (paused > 0) PauseMark(c, 0, 0, 110, paused);
}

void PaintPage(Canvas& c, int page, float p, bool headset) {
    switch (page) {
        case 0:
            LookAround(c, p, headset);
            break;
        case 1:
            GazePress(c, p, headset);
            break;
        case 2:
            ThumbnailPress(c, p, headset);
            break;
        default:
            PauseMovie(c, p, headset);
            break;
    }
}

bool Parse(const std::string& name, int& page, bool& headset) {
    for (int i = 0; i < kTutorialPages; ++i) {
        for (bool h : {false, true}) {
            if (name == (h ? "tutorial_gearvr_" : "tutorial_smp_") + std::to_string(i) + ".mp4") {
                page = i;
                headset = h;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> TutorialClipNames() {
    std::vector<std::string> names;
    for (const char* kind : {"tutorial_smp_", "tutorial_gearvr_"}) {
        for (int i = 0; i < kTutorialPages; ++i) names.push_back(kind + std::to_string(i) + ".mp4");
    }
    return names;
}

void PaintTutorialFrame(const std::string& name, int index, const TutorialClipSettings& settings,
                        Image& frame) {
    int page = 0;
    bool headset = false;
    if (!Parse(name, page, headset)) return;
    static thread_local Image backdrop(0, 0);
    if (backdrop.width() != frame.width() || backdrop.height() != frame.height())
        backdrop = Backdrop(frame.width(), frame.height());
    std::copy(backdrop.data(), backdrop.data() + backdrop.stride() * backdrop.height(),
              frame.data());
    Canvas canvas(frame);
    const float p = static_cast<float>(index % settings.frameCount) / settings.frameCount;
    PaintPage(canvas, page, p, headset);
}

TutorialClipsReport WriteTutorialClips(const fs::path& outDir, const TutorialClipSettings& settings,
                                       bool force) {
    TutorialClipsReport report;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        report.error = "cannot create " + outDir.string() + ": " + ec.message();
        return report;
    }
    MovieSettings movie;
    movie.width = settings.width;
    movie.height = settings.height;
    movie.framesPerSecond = settings.framesPerSecond;
    movie.frameCount = settings.frameCount;
    std::vector<Task> tasks;
    for (const std::string& name : TutorialClipNames()) {
        const fs::path file = outDir / name;
        if (!force && fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0) {
            ++report.skipped;
            continue;
        }
        tasks.push_back([file, name, movie, settings] {
            std::string error;
            EncodeMovie(
                file, movie,
                [&](int index, Image& frame) { PaintTutorialFrame(name, index, settings, frame); },
                error);
            return error;
        });
    }
    const std::vector<std::string> errors =
        RunTasks(tasks, std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
    report.written = static_cast<int>(tasks.size() - errors.size());
    if (!errors.empty()) {
        report.error = errors.front();
        return report;
    }
    report.ok = true;
    return report;
}

}  // namespace demo
