#pragma once
// A paragraph (text without line breaks) made ready for layout: cut into grapheme clusters, each
// given its direction (FriBidi's embedding levels) and a font (the first of the fallback chain
// that has the whole cluster; emoji look in colour fonts first), then shaped by HarfBuzz in runs
// of one font, one direction and one script, so Arabic letters join, marks sit on their base and
// emoji sequences become one picture. Clusters stay in logical order; a line's visual order
// comes from their levels (ReorderLine).
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/transform.h"
#include "engine/gl/font_face.h"

namespace engine::gl {

struct ShapedGlyph {
    uint32_t id = 0;    // glyph index in its font
    uint16_t font = 0;  // index into the font list
    float advance = 0;  // atlas pixels
    Vec2 offset{0};     // from the pen, atlas pixels, y up
};

struct ShapedCluster {
    uint32_t byteStart = 0, byteEnd = 0;      // in the paragraph's UTF-8
    uint32_t firstGlyph = 0, glyphCount = 0;  // its glyphs, in visual order among themselves
    float advance = 0;                        // sum of its glyphs' advances
    uint8_t level = 0;                        // odd: right to left
    bool space = false;                       // a space (or tab): may hang past a line's end
    bool breakBefore = false;                 // a line may end before it
};

struct ShapedParagraph {
    std::vector<ShapedCluster> clusters;
    std::vector<ShapedGlyph> glyphs;
    uint8_t baseLevel = 0;  // 1 when the first strong character is right to left
    uint8_t maxLevel = 0;
    uint64_t lastUse = 0;
};

class TextShaper {
  public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Shapes paragraph (tabs count as spaces, carriage returns as nothing) with fonts;
    // characters no font has show as U+FFFD (or '?').
    void Shape(std::string_view paragraph, const std::vector<std::unique_ptr<FontFace>>& fonts,
               ShapedParagraph& out);

  private:
    void ShapeRun(uint32_t firstCluster, uint32_t endCluster, uint16_t font, hb_script_t script,
                  const std::vector<std::unique_ptr<FontFace>>& fonts, ShapedParagraph& out);
    uint16_t FontFor(uint32_t cluster, const std::vector<std::unique_ptr<FontFace>>& fonts) const;
    ShapedGlyph Replacement(const std::vector<std::unique_ptr<FontFace>>& fonts) const;

    hb_buffer_t* _buffer = nullptr;
    // Scratch, kept between calls.
    std::vector<uint32_t> _cps, _bytes, _starts;
    std::vector<uint32_t> _types, _brackets;
    std::vector<signed char> _levels;  // FriBidi's levels
    std::vector<uint32_t> _glyphCluster, _order;
    std::vector<ShapedGlyph> _runGlyphs;
};

// Fills order with the indices of clusters [first, end) of p in visual order, left to right
// (the Unicode bidirectional algorithm's reversal of runs by level).
void ReorderLine(const ShapedParagraph& p, uint32_t first, uint32_t end,
                 std::vector<uint32_t>& order);

// Decodes UTF-8; malformed bytes become U+FFFD. With byteOffsets, also each code point's first
// byte (and the text's length after the last).
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out,
                std::vector<uint32_t>* byteOffsets = nullptr);

}  // namespace engine::gl
