/*
 * Finds font files through fontconfig, loads them in fallback order, and turns single glyphs into
 * atlas bitmaps on first use. Load fills the font list, either directly from Init or on
 * BeginLoad's thread; Ready joins that thread, and the fonts must not be touched before it has.
 * Get then looks a glyph up by font and index, and on a miss rasterises it into the coverage page
 * or the colour page in main memory, where Page hands out the room and records the changed rows.
 * Bind and BindColor upload those rows, so they belong between the last Get and the draw. They and
 * the destructor need the GL context.
 */
#include "engine/gl/font_atlas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/window_environment.h"

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::gl {

// The FreeType face goes first: it reads the font's bytes in place, and for a colour font these
// belong to the mapping that the HarfBuzz face keeps alive.
FontFace::~FontFace() {
    if (colorFace) FT_Done_Face(colorFace);
    hb_font_destroy(font);
    hb_face_destroy(face);
}

bool FontFace::Has(uint32_t cp) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's "missing" box, so a mapping to it does not count as coverage.
    return font && hb_font_get_nominal_glyph(font, cp, &glyph) && glyph != 0;
}

namespace {

// The file fontconfig picks for a family; empty when it has nothing that is that family.
std::string FindFamily(const char* family) {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return path;
    // Both substitutions must run before FcFontMatch, which expects a pattern with the
    // configuration and the defaults filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* got = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch) {
            std::string gotFamily(reinterpret_cast<char*>(got));
            // FcFontMatch returns the nearest font even when the family is not installed, so the
            // name has to be compared, exactly and with case. The path is copied here because the
            // string belongs to match, destroyed just below.
            if (gotFamily == family) path = reinterpret_cast<char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Any font that covers a code point (for Chinese when the preferred family is missing).
std::string FindCovering(uint32_t codepoint) {
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        // The match is again only the nearest font, so its own character set is asked whether it
        // really has the code point.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, codepoint) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(set);
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

FontAtlas::FontAtlas()
    : _pixels(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kAtlasSize) * kAtlasSize, 1))) {
    // Until its size is set a page has size 0, and Place refuses every glyph.
    _page.size = kAtlasSize;
    _colorPage.size = kColorSize;
}

FontAtlas::~FontAtlas() {
    // Joined before anything is freed, as Load writes to these members; destroying a std::thread
    // that is still joinable would also end the program.
    if (_loader.joinable()) _loader.join();
    if (_texture) glDeleteTextures(1, &_texture);
    if (_colorTexture) glDeleteTextures(1, &_colorTexture);
    _fonts.clear();  // their FreeType faces go before the library
    if (_freetype) FT_Done_FreeType(static_cast<FT_Library>(_freetype));
}

size_t FontAtlas::fontCount() {
    Ready();
    return _fonts.size();
}

bool FontAtlas::Init(std::string& error) {
    if (_loader.joinable()) _loader.join();
    // Set even when Load fails, so a later BeginLoad does nothing.
    _loaded = true;
    return Load(error);
}

void FontAtlas::BeginLoad() {
    // Starts at most one load. Assigning over a joinable std::thread would end the program.
    if (_loaded || _loader.joinable()) return;
    PrepareWindowEnvironment();  // fontconfig's start reads the environment on the thread
    _loader = std::thread([this] {
        // Written on the loader's thread without a lock; Ready reads it only after the join, which
        // orders the two.
        if (!Load(_loadError) && _loadError.empty()) _loadError = "no font could be loaded";
    });
}

bool FontAtlas::Ready() {
    // After the join the thread is no longer joinable, so this block and its warning run once.
    // With neither Init nor BeginLoad called, Ready starts nothing and returns false.
    if (_loader.joinable()) {
        _loader.join();
        _loaded = true;
        if (_fonts.empty()) Log::Warning(Fmt("text is not drawn: {0}", _loadError));
    }
    return !_fonts.empty();
}

namespace {
// The whole file in one read (a font is a few megabytes).
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // Covers an empty file as well as tellg's -1 on failure.
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}
}  // namespace

bool FontAtlas::Load(std::string& error) {
    if (!FcInit()) {
        error = "fontconfig could not start";
        return false;
    }
    std::vector<std::string> files;
    // The order counts: it becomes the fallback order, and the first font that loads sets the line
    // metrics.
    for (const char* family : {"DejaVu Sans", "Droid Sans Fallback"}) {
        std::string f = FindFamily(family);
        if (!f.empty()) files.push_back(f);
    }
    // One simplified and one traditional probe, as a font may cover only one of them. A file
    // already in the list is not added twice.
    for (uint32_t probe : {0x4E2Du /* 中 */, 0x9AD4u /* 體 */}) {
        std::string f = FindCovering(probe);
        if (!f.empty() && std::find(files.begin(), files.end(), f) == files.end())
            files.push_back(f);
    }
    if (files.empty()) {
        std::string f = FindCovering('A');
        if (!f.empty()) files.push_back(f);
    }
    // Emoji in colour come last: only clusters that are emoji look there first.
    const std::string emoji = FindFamily("Noto Color Emoji");
    if (!emoji.empty() && std::find(files.begin(), files.end(), emoji) == files.end())
        files.push_back(emoji);
    for (const std::string& file : files) {
        auto font = std::make_unique<FontFace>();
        font->file = file;
        // Mapped first (HarfBuzz maps the file): the emoji font is eleven megabytes of
        // bitmaps of which a text uses a few, so it stays mapped; outline fonts are read whole.
        hb_blob_t* mapped = hb_blob_create_from_file(file.c_str());
        // The face takes its own reference to the blob, so ours can be dropped at once.
        font->face = hb_face_create(mapped, 0);
        hb_blob_destroy(mapped);
        // HarfBuzz answers a missing table with an empty blob, hence the test on length. The blob
        // is a reference that must be given back either way.
        auto hasTable = [&](hb_tag_t tag) {
            hb_blob_t* table = hb_face_reference_table(font->face, tag);
            const bool has = hb_blob_get_length(table) > 0;
            hb_blob_destroy(table);
            return has;
        };
        const bool outlines =
            hasTable(HB_TAG('g', 'l', 'y', 'f')) || hasTable(HB_TAG('C', 'F', 'F', ' '));
        const bool colour =
            hasTable(HB_TAG('C', 'B', 'D', 'T')) || hasTable(HB_TAG('s', 'b', 'i', 'x'));
        // A colour font counts as one only after another font has loaded, because it sets no line
        // metrics. As the first it takes the outline path, and is refused there if it has no
        // outlines.
        if (colour && !_fonts.empty()) {
            unsigned length = 0;
            hb_blob_t* own = hb_face_reference_blob(font->face);
            font->bytes = reinterpret_cast<const uint8_t*>(hb_blob_get_data(own, &length));
            font->size = length;
            hb_blob_destroy(own);  // the face holds the mapping as long as it lives
        } else {
            // The mapped face was needed only to look at the tables. It is made again over the
            // bytes read, so HarfBuzz and stb_truetype share one copy.
            hb_face_destroy(font->face);
            font->face = nullptr;
            if (!ReadWhole(file, font->data)) continue;
            font->bytes = font->data.data();
            font->size = font->data.size();
            // No copy and no destroy callback: font->data owns the bytes and must neither change
            // nor go while the face lives.
            hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font->bytes),
                                             static_cast<unsigned>(font->size),
                                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            font->face = hb_face_create(blob, 0);
            hb_blob_destroy(blob);
        }
        if (font->size == 0) continue;
        // Made before LoadColorFont, which reads the metrics through it.
        font->font = hb_font_create(font->face);
        if (colour && !_fonts.empty()) {
            if (!LoadColorFont(*font)) {
                Log::Warning(
                    Fmt("the colour font {0} could not be read; emoji show as text", file));
                continue;
            }
        } else {
            // The first font of the file, which may be a collection; negative when the data is no
            // font.
            int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
            if (!outlines || offset < 0 ||
                !stbtt_InitFont(&font->info, font->data.data(), offset)) {
                Log::Warning(Fmt("the font {0} could not be read", file));
                continue;
            }
            font->scale = stbtt_ScaleForPixelHeight(&font->info, kPixelHeight);
            // A font that was refused is not in _fonts, so the metrics come from the first one
            // that really loaded.
            if (_fonts.empty()) {
                int ascent = 0, descent = 0, gap = 0;
                stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
                _ascent = static_cast<float>(ascent) * font->scale;
                _lineGap = static_cast<float>(gap) * font->scale;
            }
        }
        // Only the pointer moves; the FontFace stays where it is, so pointers into its data remain
        // valid. _files keeps the same order as _fonts.
        _fonts.push_back(std::move(font));
        _files.push_back(file);
    }
    if (_fonts.empty()) {
        error = "no font found through fontconfig";
        return false;
    }
    return true;
}

bool FontAtlas::LoadColorFont(FontFace& font) {
    if (!_freetype) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return false;
        _freetype = library;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(_freetype), font.bytes,
                           static_cast<FT_Long>(font.size), 0, &face) != 0)
        return false;
    // Stored before the checks below, so when one of them fails the FontFace's destructor still
    // frees the face.
    font.colorFace = face;
    font.color = true;
    if (!FT_HAS_COLOR(face) || face->num_fixed_sizes < 1) return false;
    // The largest strike: the bitmaps are scaled down to the atlas's size.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem) best = i;
    if (FT_Select_Size(face, best) != 0) return false;
    // As stb_truetype scales outline fonts: ascent to descent is the atlas's pixel height
    // (HarfBuzz reads them; FreeType has no units for a font of bitmaps only).
    hb_position_t ascender = 0, descender = 0;
    hb_ot_metrics_get_position(font.font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
    hb_ot_metrics_get_position(font.font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
    // The descender is normally negative: 950 and -250 font units give a height of 1200 and, at 48
    // pixels, a scale of 0.04.
    const int height = ascender - descender;
    if (height <= 0) return false;
    font.scale = static_cast<float>(kPixelHeight) / static_cast<float>(height);
    return true;
}

bool FontAtlas::Page::Place(int w, int h, int& x, int& y) {
    // Refuses what would not fit even an empty page with a blank texel on each side.
    if (w + 2 > size || h + 2 > size) return false;
    // Glyphs fill a row from left to right, one blank texel apart so that linear filtering does
    // not mix neighbours. In a 2048 page with penX 2020, a glyph 30 wide would need 2051, so a new
    // row starts below the tallest glyph of the old one.
    if (penX + w + 1 > size) {
        penX = 1;
        penY += rowHeight + 1;
        rowHeight = 0;
    }
    if (penY + h + 1 > size) return false;
    x = penX;
    y = penY;
    penX += w + 1;
    rowHeight = std::max(rowHeight, h);
    return true;
}

void FontAtlas::Page::MarkDirty(int y, int h) {
    // The first change since an upload starts from an empty range, which min and max then widen. A
    // glyph at y 42 with height 40 marks rows 41 up to, but not including, 83.
    if (!dirty) {
        dirtyTop = size;
        dirtyBottom = 0;
    }
    // With the blank row above and below, which filtering at the glyph's edge reads.
    dirtyTop = std::min(dirtyTop, std::max(0, y - 1));
    dirtyBottom = std::max(dirtyBottom, std::min(size, y + h + 1));
    dirty = true;
}

// False means only that the page has no room. A glyph without ink returns true and leaves g at
// size 0.
bool FontAtlas::RasteriseOutline(const FontFace& font, uint32_t id, Glyph& g) {
    const int index = static_cast<int>(id);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, index, font.scale, font.scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return true;  // a space
    int px = 0, py = 0;
    if (!_page.Place(w, h, px, py)) return false;
    // With the atlas width as stride, the rows land straight in place within the page.
    stbtt_MakeGlyphBitmap(&font.info, _pixels.get() + static_cast<size_t>(py) * kAtlasSize + px, w,
                          h, kAtlasSize, font.scale, font.scale, index);
    // Atlas rows go top-down in memory; GL's t grows with the row index, so uv.y is the row as
    // stored.
    g.uvMin = {static_cast<float>(px) / kAtlasSize, static_cast<float>(py) / kAtlasSize};
    g.uvMax = {static_cast<float>(px + w) / kAtlasSize, static_cast<float>(py + h) / kAtlasSize};
    g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    _page.MarkDirty(py, h);
    return true;
}

namespace {
// Share of the source pixel [s, s + 1) inside the target pixel's footprint [lo, hi).
float Overlap(int s, float lo, float hi) {
    // For a footprint from 2.5 to 5, pixel 2 counts 0.5 and pixels 3 and 4 count 1 each; a pixel
    // outside would come out negative and is held at 0.
    return std::max(0.0f,
                    std::min(static_cast<float>(s + 1), hi) - std::max(static_cast<float>(s), lo));
}
}  // namespace

bool FontAtlas::RasteriseColor(const FontFace& font, uint32_t id, Glyph& g) {
    FT_Face face = font.colorFace;
    // A glyph that cannot be loaded, or has no colour bitmap, counts as blank rather than as a
    // lack of room, so Get gives no warning for it.
    if (FT_Load_Glyph(face, id, FT_LOAD_COLOR) != 0) return true;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return true;
    // Strike pixels to atlas pixels.
    const float k = font.scale * static_cast<float>(hb_face_get_upem(font.face)) /
                    (static_cast<float>(face->size->metrics.y_ppem));
    const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
    const int w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(sw) * k)));
    const int h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(sh) * k)));
    if (!_colorPixels) {
        _colorPixels.reset(static_cast<uint8_t*>(
            std::calloc(static_cast<size_t>(kColorSize) * kColorSize * 4, 1)));
        if (!_colorPixels) return false;
    }
    int px = 0, py = 0;
    if (!_colorPage.Place(w, h, px, py)) return false;
    // An area average of the strike's premultiplied pixels.
    const float inv = 1.0f / k;
    for (int ty = 0; ty < h; ++ty) {
        const float ylo = static_cast<float>(ty) * inv, yhi = ylo + inv;
        uint8_t* row = _colorPixels.get() + (static_cast<size_t>(py + ty) * kColorSize + px) * 4;
        for (int tx = 0; tx < w; ++tx) {
            const float xlo = static_cast<float>(tx) * inv, xhi = xlo + inv;
            float sum[4] = {0, 0, 0, 0};
            // Rounding the size up can push the last footprint past the bitmap, so the loops stop
            // at its edge.
            for (int sy = static_cast<int>(ylo);
                 sy < std::min(sh, static_cast<int>(std::ceil(yhi))); ++sy) {
                const float wy = Overlap(sy, ylo, yhi);
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(sy) * bm.pitch;
                for (int sx = static_cast<int>(xlo);
                     sx < std::min(sw, static_cast<int>(std::ceil(xhi))); ++sx) {
                    const float wgt = wy * Overlap(sx, xlo, xhi);
                    const uint8_t* bgra = src + sx * 4;
                    // FreeType stores blue first; the page is RGBA, so red and blue change places.
                    sum[0] += wgt * bgra[2];
                    sum[1] += wgt * bgra[1];
                    sum[2] += wgt * bgra[0];
                    sum[3] += wgt * bgra[3];
                }
            }
            // The footprint's part past the bitmap's edge is clear.
            const float area = inv * inv;
            for (int c = 0; c < 4; ++c)
                row[tx * 4 + c] =
                    static_cast<uint8_t>(std::lround(std::min(255.0f, sum[c] / area)));
        }
    }
    g.color = true;
    g.uvMin = {static_cast<float>(px) / kColorSize, static_cast<float>(py) / kColorSize};
    g.uvMax = {static_cast<float>(px + w) / kColorSize, static_cast<float>(py + h) / kColorSize};
    // FreeType measures the bitmap's top upwards from the baseline, while offset has y down, hence
    // the sign.
    g.offset = {static_cast<float>(face->glyph->bitmap_left) * k,
                -static_cast<float>(face->glyph->bitmap_top) * k};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    _colorPage.MarkDirty(py, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::Get(uint16_t fontIndex, uint32_t id) {
    // Font 2 with glyph 5 gives 0x200000005; the halves cannot overlap, as a glyph index has 32
    // bits.
    const uint64_t key = (static_cast<uint64_t>(fontIndex) << 32) | id;
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    const FontFace& font = *_fonts[fontIndex];
    Page& page = font.color ? _colorPage : _page;
    if (!(font.color ? RasteriseColor(font, id, g) : RasteriseOutline(font, id, g))) {
        if (!page.fullWarned)
            Log::Warning(font.color ? "the emoji page is full; some emoji are not drawn"
                                    : "the glyph atlas is full; some text is not drawn");
        page.fullWarned = true;
        // The blank glyph is cached too, so one that found no room is not tried again on each use.
        // The warning comes once per page.
        g = Glyph{};
    }
    // References into an unordered_map survive later insertions, so the result stays valid while
    // more glyphs are added.
    return _glyphs[key] = g;
}

void FontAtlas::Bind() {
    if (!_texture) {
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Storage for the whole atlas; rows go up as glyphs fill them (all 4 MB at once cost
        // a software GL some milliseconds of the first frame with text).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        // Everything above the first glyphs too, so no row that was ever sampled is undefined.
        _page.dirtyTop = 0;
        // At least one row, so the upload below also runs when no glyph has been made yet.
        _page.dirtyBottom = _page.dirty ? std::max(_page.dirtyBottom, 1) : 1;
        _page.dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    if (_page.dirty && _page.dirtyBottom > _page.dirtyTop) {
        // Pixel store settings are shared by all uploads in the context, so both are set for these
        // tightly packed rows.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Whole rows are sent, even for one narrow glyph, so the source is simply the page from
        // dirtyTop on.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _page.dirtyTop, kAtlasSize,
                        _page.dirtyBottom - _page.dirtyTop, GL_RED, GL_UNSIGNED_BYTE,
                        _pixels.get() + static_cast<size_t>(_page.dirtyTop) * kAtlasSize);
    }
    _page.dirty = false;
}

void FontAtlas::BindColor() {
    if (!_colorTexture) {
        glGenTextures(1, &_colorTexture);
        glBindTexture(GL_TEXTURE_2D, _colorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kColorSize, kColorSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        _colorPage.dirtyTop = 0;
        _colorPage.dirtyBottom = _colorPage.dirty ? std::max(_colorPage.dirtyBottom, 1) : 1;
        _colorPage.dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _colorTexture);
    // Before the first colour glyph there are no pixels to send, and the texture has storage only.
    if (_colorPixels && _colorPage.dirty && _colorPage.dirtyBottom > _colorPage.dirtyTop) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(
            GL_TEXTURE_2D, 0, 0, _colorPage.dirtyTop, kColorSize,
            _colorPage.dirtyBottom - _colorPage.dirtyTop, GL_RGBA, GL_UNSIGNED_BYTE,
            _colorPixels.get() + static_cast<size_t>(_colorPage.dirtyTop) * kColorSize * 4);
    }
    _colorPage.dirty = false;
}

}  // namespace engine::gl
