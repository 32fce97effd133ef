#pragma once
// Glyphs for text meshes and text labels: fonts found through fontconfig (DejaVu Sans for Latin,
// Greek, Cyrillic, Hebrew and Arabic, Droid Sans Fallback for Chinese, Traditional and
// Simplified, Noto Color Emoji for emoji). Text is shaped (text_shaping.h) a paragraph at a time
// and the result kept, so a text drawn again costs a look-up; lines are broken between grapheme
// clusters and put in visual order. Outline glyphs are rasterised with stb_truetype on first use
// into one coverage atlas; colour emoji come from FreeType's colour bitmaps into a colour page made
// only when the first one is drawn. The fontconfig look-ups and the font files' reading can run on
// a thread of their own from the renderer's start (BeginLoad); the first use of the fonts waits
// for them.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/gl/font_face.h"
#include "engine/gl/gl_calls.h"
#include "engine/gl/text_shaping.h"

namespace engine::gl {

struct GlyphQuad {
    Vec2 min, max;      // in text units, y up, origin at the block's top-left
    Vec2 uvMin, uvMax;  // atlas coordinates
};

enum class HAlign { Left, Center, Right };

struct TextLayout {
    std::vector<GlyphQuad> quads;       // coverage glyphs (drawn in the text's colour)
    std::vector<GlyphQuad> colorQuads;  // colour glyphs (emoji), on the colour page
    Vec2 size{0, 0};                    // width and height of the block
};

// Where a caret may stand in one line of text: between grapheme clusters.
struct CaretStop {
    size_t byte = 0;  // the cluster boundary, as a byte offset into the text
    float x = 0;      // from the line's left end, text units
};

class FontAtlas {
  public:
    static constexpr int kAtlasSize = 2048;
    static constexpr int kPixelHeight = 48;  // rasterising size; quads scale from it
    static constexpr int kColorSize = 1024;  // the colour page, RGBA
    // Shaped paragraphs kept; past this the ones longest unused go.
    static constexpr size_t kShapedKept = 1024;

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
    // The fonts in fallback order (for shaping with TextShaper directly).
    const std::vector<std::unique_ptr<FontFace>>& faces() {
        Ready();
        return _fonts;
    }

    // Lays text out in lines of lineHeight units (times lineSpacing between baselines). With
    // wrapWidth above 0 a line ends before it would pass wrapWidth units: after spaces, or
    // beside a wide (Chinese) character, never before closing or after opening punctuation; a
    // word longer than a line is broken where it reaches the edge, between grapheme clusters.
    // Trailing spaces take no width. Each line is drawn in visual order (right-to-left runs
    // reversed). Reuses out's storage; a text laid out before allocates nothing.
    void Layout(std::string_view utf8, float lineHeight, float lineSpacing, HAlign align,
                float wrapWidth, TextLayout& out);
    // Width of utf8 set on one line (no wrapping; new lines end lines), in units of a
    // lineHeight-unit line: the widest line's.
    float Measure(std::string_view utf8, float lineHeight);
    // The longest start of utf8 (in bytes) that ends between grapheme clusters and is at most
    // maxWidth units wide on one line: where a text is cut to fit.
    size_t FitBytes(std::string_view utf8, float lineHeight, float maxWidth);
    // The caret stops of the first line of utf8, in logical order: one before each grapheme
    // cluster and one after the last. Before a right-to-left cluster the caret stands at its
    // right edge.
    void Carets(std::string_view utf8, float lineHeight, std::vector<CaretStop>& out);

    // Binds the coverage atlas, uploading glyphs added since the last bind.
    void Bind();
    // Binds the colour page, uploading emoji added since the last bind.
    void BindColor();
    // True once Bind has made the atlas texture.
    bool textureMade() const { return _texture != 0; }
    bool colorTextureMade() const { return _colorTexture != 0; }
    // Paragraphs shaped (not found among the kept ones) since the start.
    uint64_t paragraphsShaped() const { return _shapedCount; }

  private:
    struct Glyph {
        Vec2 uvMin{0}, uvMax{0};
        Vec2 offset{0};  // of the bitmap's top-left from the pen, pixels, y down
        Vec2 size{0};    // pixels; 0 for glyphs with no ink (or no room)
        bool color = false;
    };
    // Shelf packing of glyph boxes into one square page.
    struct Page {
        int size = 0;
        int penX = 1, penY = 1, rowHeight = 0;
        bool dirty = true;
        // Rows [dirtyTop, dirtyBottom) hold glyphs (and their blank border) not yet uploaded.
        int dirtyTop = 0, dirtyBottom = 0;
        bool fullWarned = false;
        bool Place(int w, int h, int& x, int& y);
        void MarkDirty(int y, int h);
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    const Glyph& Get(uint16_t font, uint32_t id);
    bool RasteriseOutline(const FontFace& font, uint32_t id, Glyph& g);
    bool RasteriseColor(const FontFace& font, uint32_t id, Glyph& g);
    // The paragraph shaped, from the kept ones or made now.
    const ShapedParagraph& Shaped(std::string_view paragraph);
    // Touches only the fonts, files and metrics (no GL): safe on the load thread.
    bool Load(std::string& error);
    bool LoadColorFont(FontFace& font);

    std::vector<std::unique_ptr<FontFace>> _fonts;
    std::vector<std::string> _files;
    std::unordered_map<uint64_t, Glyph> _glyphs;  // by font << 32 | glyph index
    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    // calloc'd: the kernel's zero pages, touched only where glyphs go.
    std::unique_ptr<uint8_t[], FreeBytes> _pixels;
    Page _page;
    GLuint _texture = 0;
    // RGBA, premultiplied; made with the first colour glyph.
    std::unique_ptr<uint8_t[], FreeBytes> _colorPixels;
    Page _colorPage;
    GLuint _colorTexture = 0;
    void* _freetype = nullptr;        // FT_Library, only with a colour font
    float _ascent = 0, _lineGap = 0;  // of the first font, pixels
    TextShaper _shaper;
    std::unordered_map<std::string, ShapedParagraph, StringHash, std::equal_to<>> _shaped;
    uint64_t _uses = 0, _shapedCount = 0;
    std::vector<uint32_t> _visual;  // scratch: a line's clusters in visual order
    std::thread _loader;            // BeginLoad's thread until Ready() joins it
    std::string _loadError;
    bool _loaded = false;
};

}  // namespace engine::gl
