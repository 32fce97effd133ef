/*
 * Paints 360 degree panoramas in which the column stands for longitude and the row for latitude.
 * The costly work on every pixel is done once for the backdrop; each painter copies it and adds
 * its label, and each frame starts from that copy and gains only the moving parts. A frame depends
 * on its time alone, so frames can be painted in any order. The left and right edges meet behind
 * the viewer, so text and ball are also drawn one picture width to either side.
 */
#include "tools/equirect_painter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace demo {
namespace {

struct Direction {
    const char* letter;
    const char* name;
    double longitude;  // degrees, 0 ahead, 90 to the right
    Rgb colour;
};

// DirectionAt picks entries by index, so the order front, right, back, left must stay.
constexpr std::array<Direction, 4> kDirections{{
    {"F", "FRONT", 0, {30, 90, 200}},
    {"R", "RIGHT", 90, {40, 150, 60}},
    {"B", "BACK", 180, {185, 45, 45}},
    {"L", "LEFT", -90, {205, 150, 30}},
}};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kShadow{15, 15, 25};

// The back is what remains after the other three quarters, because it straddles the edge: 170 and
// -170 both end there.
const Direction& DirectionAt(double longitude) {
    if (std::abs(longitude) <= 45) return kDirections[0];
    if (longitude > 45 && longitude <= 135) return kDirections[1];
    if (longitude < -45 && longitude >= -135) return kDirections[3];
    return kDirections[2];
}

// True when value lies close to a multiple of step, from either side: 59.9 with step 30 leaves
// 29.9, which is 0.1 short of the next multiple.
bool Near(double value, double step, double tolerance) {
    double offset = std::fmod(std::abs(value), step);
    return offset < tolerance || step - offset < tolerance;
}

// At width 1024, -90 gives 256, 0 gives 512 and 180 gives 1024. That last column is just past the
// edge and relies on DrawMask wrapping it round.
int ColumnOf(double longitude, int width) {
    return static_cast<int>(std::lround((longitude + 180.0) / 360.0 * width));
}

// Centres text horizontally on column x with its top at y, with a drop shadow.
void DrawCentred(Image& image, const AlphaMask& mask, int x, int y, Rgb colour, int shadow) {
    int left = x - mask.width / 2;
    // The shadow goes first so that the text covers it.
    DrawMask(image, mask, left + shadow, y + shadow, kShadow, true);
    DrawMask(image, mask, left, y, colour, true);
}

}  // namespace

Image PaintEquirectBackdrop(int width, int height, const TextRenderer& text) {
    Image backdrop(width, height);
    const double degreesPerPixel = 360.0 / width;
    for (int y = 0; y < height; ++y) {
        // Measured at the pixel's centre, hence the 0.5; the top row of 512 lies at about 89.8
        // degrees.
        double latitude = 90.0 - (y + 0.5) * 180.0 / height;
        // Full brightness at the horizon, falling to 0.35 at the poles.
        double light = 0.35 + 0.65 * std::cos(latitude * std::numbers::pi / 180.0);
        for (int x = 0; x < width; ++x) {
            double longitude = (x + 0.5) * degreesPerPixel - 180.0;
            Rgb colour = Shade(DirectionAt(longitude).colour, static_cast<float>(light));
            // The tolerance is a little over half a pixel, so a meridian is at least one pixel
            // wide at any width.
            if (Near(longitude, 30, degreesPerPixel * 0.6) || Near(latitude, 30, 0.3)) {
                colour = Shade(colour, 0.7f);
            }
            // Shifting by 45 puts these lighter lines at 45, 135, -45 and -135, the borders
            // between the coloured quarters.
            if (Near(longitude - 45, 90, degreesPerPixel)) colour = Mix(colour, kWhite, 0.45f);
            if (std::abs(latitude) < 0.4) colour = Mix(colour, kWhite, 0.7f);
            backdrop.Set(x, y, colour);
        }
    }
    const int horizon = height / 2;
    for (const Direction& direction : kDirections) {
        int column = ColumnOf(direction.longitude, width);
        AlphaMask letter = text.Render(direction.letter, height * 3 / 10);
        DrawCentred(backdrop, letter, column, horizon - letter.height * 3 / 4, kWhite, 4);
        AlphaMask name = text.Render(direction.name, height / 18);
        DrawCentred(backdrop, name, column, horizon + height / 14, kWhite, 2);
    }
    return backdrop;
}

// Copies the backdrop, so the label does not reach other movies, but only refers to text, which
// must outlive the painter.
EquirectPainter::EquirectPainter(const Image& backdrop, const TextRenderer& text, MovieLook look)
    : _text(text), _look(std::move(look)), _background(backdrop) {
    AlphaMask label = _text.Render(_look.label, _background.height() / 14);
    DrawCentred(_background, label, _background.width() / 2, _background.height() / 6, kWhite, 3);
}

void EquirectPainter::Paint(Image& frame, double seconds, double totalSeconds) const {
    // Replaces the whole frame, its size included, so the caller may pass a used buffer.
    frame = _background;
    const int width = frame.width();
    const int height = frame.height();
    const double progress = totalSeconds > 0 ? seconds / totalSeconds : 0;

    // The ball circles once, starting ahead and moving to the right, above the horizon.
    double longitude = std::fmod(progress * 360.0 + 180.0, 360.0) - 180.0;
    // A quarter into the movie the longitude is 90, column 768 of 1024; at three quarters it is
    // -90, column 256.
    float x = static_cast<float>((longitude + 180.0) / 360.0 * width);
    float y = static_cast<float>(height * (90.0 - 12.0) / 180.0);
    float radius = height / 28.0f;
    // FillCircle does not wrap, so the two shifted copies supply the part of the ball that crosses
    // an edge.
    for (float shift : {0.0f, static_cast<float>(-width), static_cast<float>(width)}) {
        frame.FillCircle(x + shift, y, radius + 2, kShadow);
        frame.FillCircle(x + shift, y, radius, _look.accent);
    }

    // A clock and a progress bar ahead, so a paused or frozen picture shows at once.
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.1f s", seconds);
    AlphaMask text = _text.Render(clock, height / 16);
    DrawCentred(frame, text, width / 2, height * 5 / 8, kWhite, 2);
    int barWidth = width / 5;
    int barLeft = width / 2 - barWidth / 2;
    int barTop = height * 5 / 8 + text.height + height / 64;
    frame.FillRect(barLeft, barTop, barWidth, height / 80 + 1, kShadow);
    // The cap at 1 keeps the fill inside the bar when seconds exceeds the total.
    frame.FillRect(barLeft, barTop, static_cast<int>(barWidth * std::min(progress, 1.0)),
                   height / 80 + 1, _look.accent);
}

}  // namespace demo
