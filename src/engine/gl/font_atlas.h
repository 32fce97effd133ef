#pragma once
// Glyphs for text meshes and text labels: fonts found through fontconfig (DejaVu Sans for Latin,
// Droid Sans Fallback for Chinese, Traditional and Simplified), rasterised with stb_truetype on
// first use into one coverage atlas. Each code point takes the first font that has it. The
// fontconfig look-ups and the font files' reading can run on a thread of their own from the
// renderer's start (BeginLoad); the first use of the fonts waits for them.
#include "engine/gl/gl_calls.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"

namespace engine::gl {

struct GlyphQuad {
    Vec2 min, max;      // in text units, y up, origin at the block's top-left
    Vec2 uvMin, uvMax;  // atlas coordinates
};

enum class HAlign { Left, Center, Right };

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vec2 size{0, 0};  // width and height of the block
};

class FontAtlas {
  public:
    static constexpr int ATLAS_SIZE = 2048;
    static constexpr int PIXEL_HEIGHT = 48;  // rasterising size; quads scale from it

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Finds and loads the fonts; false with error when none could be loaded.
    bool Init(std::string& error);
    // Starts finding and loading the fonts on a thread of its own (fontconfig's start and the
    // file reads take tens of milliseconds); Ready() waits for that work to end.
    void BeginLoad();
    // True when fonts are loaded. The first call after BeginLoad waits for the load to finish and
    // logs once why text is not drawn when it failed.
    bool Ready();
    size_t fontCount();
    const std::vector<std::string>& fontFiles() {
        Ready();
        return _files;
    }

    // Lays text out in lines of lineHeight units (times lineSpacing between baselines). With
    // wrapWidth above 0 a line ends before it would pass wrapWidth units: after spaces, or
    // beside a wide (Chinese) character, never before closing or after opening punctuation; a
    // word longer than a line is broken where it reaches the edge. Trailing spaces take no
    // width. Reuses out's storage.
    void Layout(std::string_view utf8, float lineHeight, float lineSpacing, HAlign align,
                float wrapWidth, TextLayout& out);
    // Binds the atlas texture, uploading glyphs added since the last bind.
    void Bind();
    // True once Bind has made the atlas texture.
    bool textureMade() const { return _texture != 0; }

  private:
    struct Glyph {
        bool present = false;
        Vec2 uvMin{0}, uvMax{0};
        Vec2 offset{0};  // of the bitmap's top-left from the pen, pixels, y down
        Vec2 size{0};    // pixels
        float advance = 0;
    };
    struct Font;

    const Glyph& Get(uint32_t codepoint);
    // Touches only the fonts, files and metrics (no GL): safe on the load thread.
    bool Load(std::string& error);
    bool Place(int w, int h, int& x, int& y);

    std::vector<std::unique_ptr<Font>> _fonts;
    std::vector<std::string> _files;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    // calloc'd: the kernel's zero pages, touched only where glyphs go.
    std::unique_ptr<uint8_t[], FreeBytes> _pixels;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    bool _dirty = true;
    // Rows [_dirtyTop, _dirtyBottom) hold glyphs (and their blank border) not yet uploaded.
    int _dirtyTop = 0, _dirtyBottom = 0;
    bool _fullWarned = false;
    GLuint _texture = 0;
    float _ascent = 0, _lineGap = 0;    // of the first font, pixels
    std::vector<uint32_t> _codepoints;  // scratch, kept between calls
    std::thread _loader;                 // BeginLoad's thread until Ready() joins it
    std::string _loadError;
    bool _loaded = false;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine::gl
