#include "engine/gl/font_atlas.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/gl/window_environment.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::gl {

struct FontAtlas::Font {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

// The file fontconfig picks for a family; empty when it has nothing that is that family.
std::string FindFamily(const char* family) {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return path;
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

bool IsWide(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Marks that stay with the character before them: no line starts with one.
bool ClosesPhrase(uint32_t cp) {
    switch (cp) {
        case ',': case '.': case ';': case ':': case '!': case '?': case ')': case ']': case '}':
        case 0x3001: case 0x3002:  // 、。
        case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:  // ，．：；！？
        case 0xFF09: case 0xFF3D: case 0xFF5D:  // ）］｝
        case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3009: case 0x300B:  // 」』】〕〉》
        case 0x30FC: case 0x30FB: case 0x2026:  // ー・…
            return true;
        default:
            return false;
    }
}

// Marks that stay with the character after them: no line ends with one.
bool OpensPhrase(uint32_t cp) {
    switch (cp) {
        case '(': case '[': case '{':
        case 0xFF08: case 0xFF3B: case 0xFF5B:  // （［｛
        case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3008: case 0x300A:  // 「『【〔〈《
            return true;
        default:
            return false;
    }
}

// Whether a line may end between prev and cp: after a run of spaces, or next to a wide (Chinese)
// character, where any two may part, unless punctuation binds them.
bool BreakBetween(uint32_t prev, uint32_t cp) {
    if (prev == 0 || cp == ' ') return false;
    if (ClosesPhrase(cp) || OpensPhrase(prev)) return false;
    if (prev == ' ') return true;
    return IsWide(cp) || IsWide(prev);
}

}  // namespace

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        uint32_t cp;
        int extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        if (extra > 0 && i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(REPLACEMENT);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

FontAtlas::FontAtlas()
    : _pixels(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE, 1))) {}

FontAtlas::~FontAtlas() {
    if (_loader.joinable()) _loader.join();
    if (_texture) glDeleteTextures(1, &_texture);
}

size_t FontAtlas::fontCount() {
    Ready();
    return _fonts.size();
}

bool FontAtlas::Init(std::string& error) {
    if (_loader.joinable()) _loader.join();
    _loaded = true;
    return Load(error);
}

void FontAtlas::BeginLoad() {
    if (_loaded || _loader.joinable()) return;
    PrepareWindowEnvironment();  // fontconfig's start reads the environment on the thread
    _loader = std::thread([this] {
        if (!Load(_loadError) && _loadError.empty()) _loadError = "no font could be loaded";
    });
}

bool FontAtlas::Ready() {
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
    for (const char* family : {"DejaVu Sans", "Droid Sans Fallback"}) {
        std::string f = FindFamily(family);
        if (!f.empty()) files.push_back(f);
    }
    for (uint32_t probe : {0x4E2Du /* 中 */, 0x9AD4u /* 體 */}) {
        std::string f = FindCovering(probe);
        if (!f.empty() && std::find(files.begin(), files.end(), f) == files.end())
            files.push_back(f);
    }
    if (files.empty()) {
        std::string f = FindCovering('A');
        if (!f.empty()) files.push_back(f);
    }
    for (const std::string& file : files) {
        auto font = std::make_unique<Font>();
        if (!ReadWhole(file, font->data)) continue;
        int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
            Log::Warning(Fmt("the font {0} could not be read", file));
            continue;
        }
        font->scale = stbtt_ScaleForPixelHeight(&font->info, PIXEL_HEIGHT);
        if (_fonts.empty()) {
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
            _ascent = static_cast<float>(ascent) * font->scale;
            _lineGap = static_cast<float>(gap) * font->scale;
        }
        _fonts.push_back(std::move(font));
        _files.push_back(file);
    }
    if (_fonts.empty()) {
        error = "no font found through fontconfig";
        return false;
    }
    return true;
}

bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 > ATLAS_SIZE || h + 2 > ATLAS_SIZE) return false;
    if (_penX + w + 1 > ATLAS_SIZE) {
        _penX = 1;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    if (_penY + h + 1 > ATLAS_SIZE) return false;
    x = _penX;
    y = _penY;
    _penX += w + 1;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::Get(uint32_t cp) {
    auto it = _glyphs.find(cp);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    for (auto& font : _fonts) {
        int index = stbtt_FindGlyphIndex(&font->info, static_cast<int>(cp));
        if (index == 0) continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&font->info, index, &adv, &lsb);
        g.advance = static_cast<float>(adv) * font->scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&font->info, index, font->scale, font->scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        g.present = true;
        if (w > 0 && h > 0) {
            int px = 0, py = 0;
            if (!Place(w, h, px, py)) {
                if (!_fullWarned) Log::Warning("the glyph atlas is full; some text is not drawn");
                _fullWarned = true;
                g.present = false;
                break;
            }
            stbtt_MakeGlyphBitmap(&font->info, _pixels.get() + static_cast<size_t>(py) * ATLAS_SIZE + px,
                                  w, h, ATLAS_SIZE, font->scale, font->scale, index);
            // Atlas rows go top-down in memory; GL's t grows with the row index, so uv.y is the
            // row as stored.
            g.uvMin = {static_cast<float>(px) / ATLAS_SIZE, static_cast<float>(py) / ATLAS_SIZE};
            g.uvMax = {static_cast<float>(px + w) / ATLAS_SIZE,
                       static_cast<float>(py + h) / ATLAS_SIZE};
            g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            if (!_dirty) {
                _dirtyTop = ATLAS_SIZE;
                _dirtyBottom = 0;
            }
            // With the blank row above and below, which filtering at the glyph's edge reads.
            _dirtyTop = std::min(_dirtyTop, std::max(0, py - 1));
            _dirtyBottom = std::max(_dirtyBottom, std::min(ATLAS_SIZE, py + h + 1));
            _dirty = true;
        }
        break;
    }
    if (!g.present && cp != REPLACEMENT && cp != '?') {
        // Unknown characters show as the replacement mark (or '?').
        Glyph sub = Get(REPLACEMENT);
        if (!sub.present) sub = Get('?');
        return _glyphs[cp] = sub;
    }
    return _glyphs[cp] = g;
}

void FontAtlas::Layout(std::string_view utf8, float lineHeight, float lineSpacing, HAlign align,
                       float wrapWidth, TextLayout& out) {
    out.quads.clear();
    out.size = {0, 0};
    if (!Ready() || lineHeight <= 0) return;
    DecodeUtf8(utf8, _codepoints);
    const float k = lineHeight / PIXEL_HEIGHT;  // text units per atlas pixel
    const float advanceLine = lineHeight * (lineSpacing > 0 ? lineSpacing : 1.0f);
    const float wrapPx = wrapWidth > 0 ? wrapWidth / k : 0;

    size_t lineStart = 0;       // first quad of the line
    size_t lineFirstIndex = 0;  // first code point of the line
    float penX = 0;
    float inkX = 0;  // pen after the line's last non-space: trailing spaces take no width
    int line = 0;
    float maxWidth = 0;
    // The last place where the line may end: the next line would start at breakIndex, this one
    // would keep breakQuad quads and be breakInk wide.
    bool haveBreak = false;
    size_t breakIndex = 0, breakQuad = 0;
    float breakInk = 0;
    uint32_t prev = 0;

    auto finishLine = [&](float width, size_t nextFirst) {
        maxWidth = std::max(maxWidth, width);
        float shift = 0;
        if (align == HAlign::Center) shift = -width * 0.5f;
        if (align == HAlign::Right) shift = -width;
        for (size_t q = lineStart; q < out.quads.size(); ++q) {
            out.quads[q].min.x += shift * k;
            out.quads[q].max.x += shift * k;
        }
        lineStart = out.quads.size();
        lineFirstIndex = nextFirst;
        ++line;
        penX = 0;
        inkX = 0;
        haveBreak = false;
        prev = 0;
    };

    for (size_t i = 0; i < _codepoints.size(); ++i) {
        uint32_t cp = _codepoints[i];
        if (cp == '\r') continue;
        if (cp == '\n') {
            finishLine(inkX, i + 1);
            continue;
        }
        if (cp == '\t') cp = ' ';
        const bool space = cp == ' ';
        if (wrapPx > 0 && i > lineFirstIndex && BreakBetween(prev, cp)) {
            haveBreak = true;
            breakIndex = i;
            breakQuad = out.quads.size();
            breakInk = inkX;
        }
        const Glyph& g = Get(cp);
        // Spaces may hang past the edge; anything else that would cross it starts a new line.
        if (wrapPx > 0 && !space && penX > 0 && penX + g.advance > wrapPx) {
            if (haveBreak) {
                // Move what follows the last break to the next line and lay it out again.
                out.quads.resize(breakQuad);
                const size_t next = breakIndex;
                finishLine(breakInk, next);
                i = next - 1;
                continue;
            }
            // One word wider than the line: it is broken here.
            finishLine(inkX, i);
        }
        float baseline = -(static_cast<float>(line) * advanceLine / k) - _ascent;
        if (g.size.x > 0) {
            GlyphQuad q;
            float x0 = penX + g.offset.x;
            float yTop = baseline - g.offset.y;
            q.min = Vec2(x0, yTop - g.size.y) * k;
            q.max = Vec2(x0 + g.size.x, yTop) * k;
            q.uvMin = {g.uvMin.x, g.uvMax.y};
            q.uvMax = {g.uvMax.x, g.uvMin.y};
            out.quads.push_back(q);
        }
        penX += g.advance;
        if (!space) inkX = penX;
        prev = cp;
    }
    finishLine(inkX, _codepoints.size());
    out.size = {maxWidth * k, static_cast<float>(line - 1) * advanceLine + lineHeight};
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        // Everything above the first glyphs too, so no row that was ever sampled is undefined.
        _dirtyTop = 0;
        _dirtyBottom = _dirty ? std::max(_dirtyBottom, 1) : 1;
        _dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    if (_dirty && _dirtyBottom > _dirtyTop) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirtyTop, ATLAS_SIZE, _dirtyBottom - _dirtyTop,
                        GL_RED, GL_UNSIGNED_BYTE,
                        _pixels.get() + static_cast<size_t>(_dirtyTop) * ATLAS_SIZE);
    }
    _dirty = false;
}

}  // namespace engine::gl
