#pragma once
// One loaded font file as the text code sees it: its bytes, HarfBuzz's view for shaping, and
// what draws its glyphs: stb_truetype for outline fonts (coverage), FreeType for colour bitmap
// fonts (emoji).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

struct hb_face_t;
struct hb_font_t;
struct FT_FaceRec_;

namespace engine::gl {

struct FontFace {
    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Whether the font maps cp to a glyph of its own.
    bool Has(uint32_t cp) const;

    std::string file;
    std::vector<uint8_t> data;       // outline fonts: the file, read whole
    const uint8_t* bytes = nullptr;  // the file's bytes: data, or the face's mapping of it
    size_t size = 0;
    stbtt_fontinfo info{};  // outline fonts only
    float scale = 1;        // atlas pixels per font unit: the font's ascent to descent is 48 pixels
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;         // in font units
    FT_FaceRec_* colorFace = nullptr;  // colour bitmap fonts only
    bool color = false;
};

}  // namespace engine::gl
