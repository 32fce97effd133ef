/*
 * Turns a line of UTF-8 text into a coverage mask. DecodeUtf8 yields code points, Layout picks a
 * font, bitmap glyph or box for each and advances a pen along a common baseline, and Render
 * rasterises the placements into a mask of the size Layout computed. Measure runs the same Layout,
 * so its width matches what Render produces. The faces are loaded in the constructor and only read
 * afterwards, which is what lets several threads share a renderer.
 */
#include "tools/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tools/bitmap_font.h"

// Static, so the engine's own copy of the rasteriser can be linked beside this one.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace demo {

// info keeps pointers into data, so data must not be changed or reallocated once the font is
// initialised.
struct TextRenderer::Face {
    std::string name;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Where and how one character is drawn. The kind starts as Box, which remains when no font and no
// bitmap glyph has the character.
struct TextRenderer::Placement {
    enum class Kind { Font, Bitmap, Box };
    Kind kind = Kind::Box;
    char32_t codePoint = 0;
    int face = 0;
    float x = 0;      // pen position
    float scale = 0;  // font units to pixels, or pixels per bitmap cell
};

namespace {

constexpr int kBitmapCellsHigh = 9;  // 7 rows of glyph, 2 of descent and spacing

// Render skips these characters, so a space that no font has leaves a gap instead of a box. Layout
// still advances the pen for them.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\u3000' || c == U'\t';
}

// Copies a glyph into the mask, clipped to its edges. The larger coverage wins, so a neighbour's
// empty pixels cannot erase a glyph that overlaps it: 200 stays 200 under 90.
void Stamp(AlphaMask& mask, const unsigned char* pixels, int width, int height, int left, int top) {
    for (int y = 0; y < height; ++y) {
        int row = top + y;
        if (row < 0 || row >= mask.height) continue;
        for (int x = 0; x < width; ++x) {
            int column = left + x;
            if (column < 0 || column >= mask.width) continue;
            std::uint8_t& cell = mask.coverage[static_cast<std::size_t>(row) * mask.width + column];
            cell = std::max(cell, static_cast<std::uint8_t>(pixels[y * width + x]));
        }
    }
}

// A negative width or height counts as empty.
void FillMaskRect(AlphaMask& mask, int left, int top, int width, int height) {
    std::vector<unsigned char> solid(static_cast<std::size_t>(std::max(width, 0)) *
                                         static_cast<std::size_t>(std::max(height, 0)),
                                     255);
    Stamp(mask, solid.data(), width, height, left, top);
}

}  // namespace

// A sequence is taken only if its lead byte is valid and the continuation bytes it calls for
// follow; value collects their payload bits.
std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t extra = 0;
        char32_t value = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            value = lead & 0x07;
        } else if (lead >= 0xE0) {
            // Bytes from 0xF5 upwards also land here; with extra left at 0 they are rejected
            // below.
            extra = lead <= 0xEF ? 2 : 0;
            value = lead & 0x0F;
        } else if (lead >= 0xC2) {
            // Stray continuation bytes and the leads 0xC0 and 0xC1, which could only start
            // overlong forms, match no branch and keep extra at 0.
            extra = 1;
            value = lead & 0x1F;
        }
        bool valid = lead < 0x80 || extra > 0;
        if (valid && i + extra >= utf8.size()) valid = false;  // cut short
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: for C3 A9, 3 becomes (3 << 6) | 0x29 =
                // 0xE9, which is é.
                value = (value << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Skips only one byte, so good text after a broken sequence survives: E2 82 41 gives
            // two replacement characters and then A.
            ++i;
            continue;
        }
        out.push_back(value);
        i += extra + 1;
    }
    return out;
}

// The order of the list is kept, and with it the priority in which Layout searches the fonts.
TextRenderer::TextRenderer(const std::vector<FontFile>& fonts) {
    for (const FontFile& font : fonts) {
        std::ifstream in(font.path, std::ios::binary);
        if (!in) continue;
        auto face = std::make_unique<Face>();
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        face->name = font.path.filename().string();
        // A font collection holds several faces; the offset is negative when faceIndex is not
        // among them, and the font is then skipped.
        int offset = stbtt_GetFontOffsetForIndex(face->data.data(), font.faceIndex);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) continue;
        _faces.push_back(std::move(face));
    }
}

// Defined here because destroying the unique_ptrs needs the complete Face, which the header only
// declares.
TextRenderer::~TextRenderer() = default;

std::string TextRenderer::Describe() const {
    std::string names;
    for (const auto& face : _faces) {
        if (!names.empty()) names += ", ";
        names += face->name;
    }
    return names.empty() ? "built-in bitmap font" : names;
}

std::vector<TextRenderer::Placement> TextRenderer::Layout(std::string_view utf8, int pixelHeight,
                                                          int& width, int& baseline,
                                                          int& height) const {
    // Bitmap cells are whole pixels and at least one: a pixelHeight of 24 gives floor(24 / 9) = 2.
    std::vector<Placement> placements;
    const float cell =
        std::max(1.0f, std::floor(static_cast<float>(pixelHeight) / kBitmapCellsHigh));
    float pen = 0;
    float ascent = 0;
    float descent = 0;
    int previousFace = -1;
    char32_t previous = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        Placement placement;
        placement.codePoint = c;
        for (std::size_t f = 0; f < _faces.size(); ++f) {
            // Glyph index 0 stands for a missing character, so the search goes on to the next
            // font.
            if (stbtt_FindGlyphIndex(&_faces[f]->info, static_cast<int>(c)) != 0) {
                placement.kind = Placement::Kind::Font;
                placement.face = static_cast<int>(f);
                break;
            }
        }
        if (placement.kind != Placement::Kind::Font && FindBitmapGlyph(c)) {
            placement.kind = Placement::Kind::Bitmap;
        }
        float advance = 0;
        if (placement.kind == Placement::Kind::Font) {
            const stbtt_fontinfo& info = _faces[placement.face]->info;
            placement.scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
            // Kerning applies only between neighbours from the same font, as its tables know no
            // other glyphs. previousFace is -1 at the start and after a bitmap glyph or box.
            if (previousFace == placement.face) {
                pen +=
                    placement.scale * stbtt_GetCodepointKernAdvance(
                                          &info, static_cast<int>(previous), static_cast<int>(c));
            }
            int advanceWidth = 0;
            int bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advanceWidth, &bearing);
            int fontAscent = 0;
            int fontDescent = 0;
            int lineGap = 0;
            stbtt_GetFontVMetrics(&info, &fontAscent, &fontDescent, &lineGap);
            // The largest ascent and descent in the line win, so characters from different fonts
            // share one baseline and still fit.
            ascent = std::max(ascent, fontAscent * placement.scale);
            // Font descent is normally negative, measured upwards from the baseline, hence the
            // sign change.
            descent = std::max(descent, -fontDescent * placement.scale);
            advance = advanceWidth * placement.scale;
        } else {
            placement.scale = cell;
            ascent = std::max(ascent, kBitmapGlyphHeight * cell);
            descent = std::max(descent, 2 * cell);
            // One extra column separates neighbouring glyphs.
            advance = (kBitmapGlyphWidth + 1) * cell;
        }
        placement.x = pen;
        pen += advance;
        previousFace = placement.kind == Placement::Kind::Font ? placement.face : -1;
        previous = c;
        placements.push_back(placement);
    }
    // Empty text still gets a mask of 2 by 1 pixels, as pen, ascent and descent are all 0.
    width = static_cast<int>(std::ceil(pen)) + 2;
    baseline = static_cast<int>(std::ceil(ascent));
    height = baseline + static_cast<int>(std::ceil(descent)) + 1;
    return placements;
}

int TextRenderer::Measure(std::string_view utf8, int pixelHeight) const {
    int width = 0;
    int baseline = 0;
    int height = 0;
    Layout(utf8, pixelHeight, width, baseline, height);
    return width;
}

AlphaMask TextRenderer::Render(std::string_view utf8, int pixelHeight) const {
    AlphaMask mask;
    int baseline = 0;
    std::vector<Placement> placements =
        Layout(utf8, pixelHeight, mask.width, baseline, mask.height);
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    for (const Placement& placement : placements) {
        if (IsSpace(placement.codePoint)) continue;
        int left = static_cast<int>(std::floor(placement.x));
        switch (placement.kind) {
            case Placement::Kind::Font: {
                const stbtt_fontinfo& info = _faces[placement.face]->info;
                // The rasteriser gets the fraction of the pen position, so spacing is not rounded
                // to whole pixels: x = 12.25 gives left 12 and shift 0.25.
                float shift = placement.x - std::floor(placement.x);
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                int c = static_cast<int>(placement.codePoint);
                // The box is relative to the pen and the baseline with y pointing down, so y0 is
                // usually negative; left and baseline are added when stamping.
                stbtt_GetCodepointBitmapBoxSubpixel(&info, c, placement.scale, placement.scale,
                                                    shift, 0, &x0, &y0, &x1, &y1);
                int w = x1 - x0;
                int h = y1 - y0;
                // The font has the character but no outline for it, so there is nothing to draw.
                if (w <= 0 || h <= 0) break;
                std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h);
                stbtt_MakeCodepointBitmapSubpixel(&info, pixels.data(), w, h, w, placement.scale,
                                                  placement.scale, shift, 0, c);
                Stamp(mask, pixels.data(), w, h, left + x0, baseline + y0);
                break;
            }
            case Placement::Kind::Bitmap: {
                // The lookup cannot come back empty, since Layout chose this kind only after
                // finding the glyph.
                BitmapGlyph glyph = *FindBitmapGlyph(placement.codePoint);
                int cell = static_cast<int>(placement.scale);
                int top = baseline - kBitmapGlyphHeight * cell;
                for (int row = 0; row < kBitmapGlyphHeight; ++row) {
                    for (int column = 0; column < kBitmapGlyphWidth; ++column) {
                        // The highest bit used is the leftmost column: column 0 tests bit
                        // kBitmapGlyphWidth - 1.
                        if (glyph[row] & (1 << (kBitmapGlyphWidth - 1 - column))) {
                            FillMaskRect(mask, left + column * cell, top + row * cell, cell, cell);
                        }
                    }
                }
                break;
            }
            case Placement::Kind::Box: {
                int cell = static_cast<int>(placement.scale);
                int top = baseline - kBitmapGlyphHeight * cell;
                int w = kBitmapGlyphWidth * cell;
                int h = kBitmapGlyphHeight * cell;
                // Four bars one cell thick form the outline; they overlap at the corners, which
                // Stamp's maximum leaves unchanged.
                FillMaskRect(mask, left, top, w, cell);
                FillMaskRect(mask, left, top + h - cell, w, cell);
                FillMaskRect(mask, left, top, cell, h);
                FillMaskRect(mask, left + w - cell, top, cell, h);
                break;
            }
        }
    }
    return mask;
}

}  // namespace demo
