#pragma once

#include <cstdint>
#include <vector>

namespace demo {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// Scales each channel by factor (0 to 1 darkens) and clamps.
Rgb Shade(Rgb colour, float factor);
// Mixes a towards b by amount (0 gives a, 1 gives b).
Rgb Mix(Rgb a, Rgb b, float amount);

// An RGB picture, 3 bytes a pixel, rows top to bottom. Drawing outside it is ignored.
class Image {
  public:
    Image(int width, int height, Rgb fill = {});

    int width() const { return _width; }
    int height() const { return _height; }
    const std::uint8_t* data() const { return _pixels.data(); }
    std::uint8_t* data() { return _pixels.data(); }
    int stride() const { return _width * 3; }

    Rgb Get(int x, int y) const;
    void Set(int x, int y, Rgb colour);
    // Lays colour over the pixel with coverage from 0 (untouched) to 1 (replaced).
    void Blend(int x, int y, Rgb colour, float coverage);
    void FillRect(int x, int y, int width, int height, Rgb colour);
    void FillCircle(float centreX, float centreY, float radius, Rgb colour);

  private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
};

// Coverage of rendered text, one byte a pixel.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// Draws the mask with its top left corner at (x, y). With wrapX the mask also appears shifted
// by the picture's width, so it continues across the left and right edges (the seam behind the
// viewer in an equirectangular picture).
void DrawMask(Image& image, const AlphaMask& mask, int x, int y, Rgb colour, bool wrapX = false);

}  // namespace demo
