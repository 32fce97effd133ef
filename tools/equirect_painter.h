#pragma once

#include <string>

#include "tools/image.h"
#include "tools/text_renderer.h"

namespace demo {

// What sets one demo movie apart from the others.
struct MovieLook {
    std::string label;  // shown above the front letter
    Rgb accent;         // colour of the moving ball
};

// The part of an equirectangular 360 picture that all demo movies share. The picture's centre
// is straight ahead (longitude 0), its right quarter the viewer's right, its left and right
// edges behind; each quarter of longitude has its own colour and a big letter (F, R, B, L)
// with the direction's name.
Image PaintEquirectBackdrop(int width, int height, const TextRenderer& text);

// Paints the frames of one movie on the backdrop: its label above the front letter, a ball that
// circles the viewer once per movie, and a clock that counts the seconds.
class EquirectPainter {
  public:
    EquirectPainter(const Image& backdrop, const TextRenderer& text, MovieLook look);

    void Paint(Image& frame, double seconds, double totalSeconds) const;

  private:
    const TextRenderer& _text;
    MovieLook _look;
    Image _background;
};

}  // namespace demo
