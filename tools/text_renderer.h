#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/font_files.h"
#include "tools/image.h"

namespace demo {

// Draws single lines of UTF-8 text into coverage masks. Each character comes from the first font
// that has it, else from the built-in bitmap font, else shows as an empty box.
// Render and Measure are safe to call from several threads at once.
class TextRenderer {
  public:
    // Loads the given fonts; those that cannot be read are skipped.
    explicit TextRenderer(const std::vector<FontFile>& fonts);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // pixelHeight is the height of a line, ascent plus descent.
    AlphaMask Render(std::string_view utf8, int pixelHeight) const;
    int Measure(std::string_view utf8, int pixelHeight) const;

    // The file names of the loaded fonts, or "built-in bitmap font".
    std::string Describe() const;

  private:
    struct Face;
    struct Placement;
    std::vector<Placement> Layout(std::string_view utf8, int pixelHeight, int& width, int& baseline,
                                  int& height) const;

    std::vector<std::unique_ptr<Face>> _faces;
};

// Splits UTF-8 text into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace demo
