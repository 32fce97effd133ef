/*
 * Stores a picture as packed rows of three bytes per pixel and draws rectangles, circles and text
 * masks on it. The drawing goes through Set and Blend, which ignore points outside the picture, so
 * shapes may hang over its edges.
 */
#include "tools/image.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

// Limits the value before rounding, so the result fits a byte.
std::uint8_t Clamp(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace

Rgb Shade(Rgb colour, float factor) {
    return {Clamp(colour.r * factor), Clamp(colour.g * factor), Clamp(colour.b * factor)};
}

// An amount of 0 gives a and 1 gives b; 15 and 255 at 0.5 give 135.
Rgb Mix(Rgb a, Rgb b, float amount) {
    return {Clamp(a.r + (b.r - a.r) * amount), Clamp(a.g + (b.g - a.g) * amount),
            Clamp(a.b + (b.b - a.b) * amount)};
}

// A negative size becomes 0, which leaves an image without pixels.
Image::Image(int width, int height, Rgb fill)
    : _width(std::max(width, 0)), _height(std::max(height, 0)) {
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 3);
    for (std::size_t i = 0; i < _pixels.size(); i += 3) {
        _pixels[i] = fill.r;
        _pixels[i + 1] = fill.g;
        _pixels[i + 2] = fill.b;
    }
}

Rgb Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    // Computed in size_t so that large pictures do not overflow int; x 2, y 1 at width 1024 starts
    // at byte 3078.
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 3];
    return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 3];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void Image::Blend(int x, int y, Rgb colour, float coverage) {
    if (coverage <= 0.0f) return;
    if (coverage >= 1.0f) {
        Set(x, y, colour);
        return;
    }
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    Set(x, y, Mix(Get(x, y), colour, coverage));
}

void Image::FillRect(int x, int y, int width, int height, Rgb colour) {
    // Clipped first, so the loops visit only pixels inside: x -5 with width 20 fills columns 0 to
    // 14. A width or height of 0 or less draws nothing.
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, _width);
    int bottom = std::min(y + height, _height);
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) Set(column, row, colour);
    }
}

void Image::FillCircle(float centreX, float centreY, float radius, Rgb colour) {
    int left = static_cast<int>(std::floor(centreX - radius - 1));
    int right = static_cast<int>(std::ceil(centreX + radius + 1));
    int top = static_cast<int>(std::floor(centreY - radius - 1));
    int bottom = static_cast<int>(std::ceil(centreY + radius + 1));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            float distance = std::hypot(x + 0.5f - centreX, y + 0.5f - centreY);
            // The rim fades over one pixel: with radius 10, a pixel centre at distance 9.5 is
            // fully covered, at 10 half and at 10.5 not at all.
            Blend(x, y, colour, std::clamp(radius - distance + 0.5f, 0.0f, 1.0f));
        }
    }
}

void DrawMask(Image& image, const AlphaMask& mask, int x, int y, Rgb colour, bool wrapX) {
    for (int row = 0; row < mask.height; ++row) {
        for (int column = 0; column < mask.width; ++column) {
            std::uint8_t value = mask.coverage[static_cast<std::size_t>(row) * mask.width + column];
            if (value == 0) continue;
            float coverage = value / 255.0f;
            int px = x + column;
            image.Blend(px, y + row, colour, coverage);
            // Blend drops copies that fall outside. At width 1024, a mask 40 wide starting at
            // column 1004 continues in columns 0 to 19.
            if (wrapX) {
                image.Blend(px - image.width(), y + row, colour, coverage);
                image.Blend(px + image.width(), y + row, colour, coverage);
            }
        }
    }
}

}  // namespace demo
