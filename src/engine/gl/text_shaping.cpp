/*
 * Turns one paragraph of UTF-8 into clusters and positioned glyphs. Shape decodes the text, cuts
 * it into grapheme clusters, asks FriBidi for their levels, and hands runs of equal font, level
 * and script to ShapeRun, which appends the glyphs and gives each cluster its range and advance.
 * The steps pass code points and cluster starts through the shaper's scratch vectors, so one
 * shaper can't serve two calls at once. ReorderLine works later, from the stored levels, on the
 * clusters of one line.
 */
#include "engine/gl/text_shaping.h"

#include <fribidi.h>

#include <algorithm>

#include "engine/gl/graphemes.h"

namespace engine::gl {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Shape hands its uint32_t scratch vectors to FriBidi through reinterpret_cast, which needs
// elements of equal size.
static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiBracketType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiChar) == sizeof(uint32_t));

// Hangul syllables (U+AC00 to U+D7A3) lie outside these ranges, so two of them part only at a
// space.
bool IsWide(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Marks that stay with the character before them: no line starts with one.
bool ClosesPhrase(uint32_t cp) {
    switch (cp) {
        case ',':
        case '.':
        case ';':
        case ':':
        case '!':
        case '?':
        case ')':
        case ']':
        case '}':
        case 0x3001:
        case 0x3002:  // 、。
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF01:
        case 0xFF1F:  // ，．：；！？
        case 0xFF09:
        case 0xFF3D:
        case 0xFF5D:  // ）］｝
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x3009:
        case 0x300B:  // 」』】〕〉》
        case 0x30FC:
        case 0x30FB:
        case 0x2026:  // ー・…
            return true;
        default:
            return false;
    }
}

// Marks that stay with the character after them: no line ends with one.
bool OpensPhrase(uint32_t cp) {
    switch (cp) {
        case '(':
        case '[':
        case '{':
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:  // （［｛
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x3008:
        case 0x300A:  // 「『【〔〈《
            return true;
        default:
            return false;
    }
}

// Whether a line may end between prev and cp: after a run of spaces, or next to a wide (Chinese)
// character, where any two may part, unless punctuation binds them.
bool BreakBetween(uint32_t prev, uint32_t cp) {
    // A space never starts a line, so in a run of spaces the only break is after the last one.
    if (prev == 0 || cp == ' ') return false;
    // Tested before the space rule, so a closing mark stays on the line even when a space precedes
    // it.
    if (ClosesPhrase(cp) || OpensPhrase(prev)) return false;
    if (prev == ' ') return true;
    return IsWide(cp) || IsWide(prev);
}

// Scripts the text was set in before shaping came in: set without kerning and ligatures, so
// their lines keep the widths (and wrap points) they always had.
bool KeepsPlainSpacing(hb_script_t s) {
    switch (s) {
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN:
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_BOPOMOFO:
        case HB_SCRIPT_HANGUL:
            return true;
        default:
            return false;
    }
}

bool IsRealScript(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

}  // namespace

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out, std::vector<uint32_t>* bytes) {
    out.clear();
    if (bytes) bytes->clear();
    size_t i = 0;
    auto emit = [&](uint32_t cp, size_t at) {
        out.push_back(cp);
        if (bytes) bytes->push_back(static_cast<uint32_t>(at));
    };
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
            // A stray continuation byte, or one of 0xF8 and up, can't start a sequence; it costs
            // one mark and decoding goes on at the next byte.
            emit(kReplacement, i);
            ++i;
            continue;
        }
        // One mark stands for a sequence cut off by the end of the text. The test also keeps the
        // loop below inside s: with i = 4, extra = 2 and 6 bytes, byte 6 would be read.
        if (extra > 0 && i + static_cast<size_t>(extra) >= s.size()) {
            emit(kReplacement, i);
            i = s.size();
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Surrogates and values past U+10FFFF are no characters. Only the lead byte is skipped, so
        // the bytes after it are decoded afresh and may yield marks of their own.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            emit(kReplacement, i);
            ++i;
            continue;
        }
        emit(cp, i);
        i += static_cast<size_t>(extra) + 1;
    }
    // Shape reads a cluster's end as the offset of the code point after it; for the last cluster
    // that is this entry.
    if (bytes) bytes->push_back(static_cast<uint32_t>(s.size()));
}

// The shaper owns this one HarfBuzz buffer and refills it for each run.
TextShaper::TextShaper() : _buffer(hb_buffer_create()) {}

TextShaper::~TextShaper() {
    hb_buffer_destroy(_buffer);
}

// Picks cluster g's font in up to four rounds: the preferred kind having the whole cluster, the
// preferred kind having just its base, then the other kind likewise. Without a match it returns 0,
// and ShapeRun replaces the glyphs that font lacks.
uint16_t TextShaper::FontFor(uint32_t g,
                             const std::vector<std::unique_ptr<FontFace>>& fonts) const {
    const uint32_t first = _starts[g];
    const uint32_t end =
        g + 1 < _starts.size() ? _starts[g + 1] : static_cast<uint32_t>(_cps.size());
    const bool emoji = IsEmojiCluster(_cps.data() + first, end - first);
    // The base is the first visible character; a cluster of nothing but format characters uses its
    // first one.
    uint32_t base = _cps[first];
    for (uint32_t i = first; i < end; ++i) {
        if (!IsInvisibleFormat(_cps[i])) {
            base = _cps[i];
            break;
        }
    }
    // Emoji look in the colour fonts first, everything else in the outline fonts first.
    for (int pass = 0; pass < 2; ++pass) {
        for (int whole = 1; whole >= 0; --whole) {
            for (size_t f = 0; f < fonts.size(); ++f) {
                const FontFace& font = *fonts[f];
                // Pass 0 keeps colour fonts for emoji and outline fonts for the rest, pass 1 the
                // reverse.
                if (font.color != (emoji == (pass == 0))) continue;
                bool has = font.Has(base);
                for (uint32_t i = first; has && whole && i < end; ++i)
                    has = IsInvisibleFormat(_cps[i]) || font.Has(_cps[i]);
                if (has) return static_cast<uint16_t>(f);
            }
        }
    }
    return 0;
}

void TextShaper::Shape(std::string_view paragraph,
                       const std::vector<std::unique_ptr<FontFace>>& fonts, ShapedParagraph& out) {
    out.clusters.clear();
    out.glyphs.clear();
    out.baseLevel = 0;
    out.maxLevel = 0;
    DecodeUtf8(paragraph, _cps, &_bytes);
    {  // Carriage returns go; tabs are spaces.
        // Both arrays are packed in place. w never passes i, so nothing is overwritten before it
        // is read, and kept characters keep their byte offsets in the paragraph.
        size_t w = 0;
        for (size_t i = 0; i < _cps.size(); ++i) {
            if (_cps[i] == '\r') continue;
            _cps[w] = _cps[i] == '\t' ? ' ' : _cps[i];
            _bytes[w] = _bytes[i];
            ++w;
        }
        // The closing offset moves down behind the last kept one: a letter and a carriage return
        // have offsets 0, 1, 2 and end with 0, 2, so the letter's cluster covers both bytes.
        _bytes[w] = _bytes.back();
        _cps.resize(w);
        _bytes.resize(w + 1);
    }
    const auto n = static_cast<uint32_t>(_cps.size());
    // The run loop below starts with FontFor(0), which needs a first cluster, and ShapeRun needs a
    // font; without them out stays empty.
    if (n == 0 || fonts.empty()) return;
    GraphemeStarts(_cps, _starts);

    _types.resize(n);
    _brackets.resize(n);
    _levels.resize(n);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(_cps.data());
    auto* types = reinterpret_cast<FriBidiCharType*>(_types.data());
    fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types);
    fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types,
                              reinterpret_cast<FriBidiBracketType*>(_brackets.data()));
    // ON leaves the direction to FriBidi, which finds it from the text and writes it back.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    const FriBidiLevel levelsEnd = fribidi_get_par_embedding_levels_ex(
        types, reinterpret_cast<const FriBidiBracketType*>(_brackets.data()),
        static_cast<FriBidiStrIndex>(n), &direction, _levels.data());
    // FriBidi returns the highest level plus one, so 0 means failure, and every cluster is then
    // taken as left to right.
    if (levelsEnd == 0) std::fill(_levels.begin(), _levels.end(), FriBidiLevel{0});
    out.baseLevel = direction == FRIBIDI_PAR_RTL ? 1 : 0;

    const auto clusters = static_cast<uint32_t>(_starts.size());
    out.clusters.resize(clusters);
    for (uint32_t g = 0; g < clusters; ++g) {
        const uint32_t first = _starts[g];
        const uint32_t end = g + 1 < clusters ? _starts[g + 1] : n;
        ShapedCluster& c = out.clusters[g];
        // The first cluster starts at 0 so that leading carriage returns, with no cluster before
        // them, are covered too.
        c.byteStart = g == 0 ? 0 : _bytes[first];  // carriage returns go with the cluster before
        c.byteEnd = _bytes[end];
        c.level = static_cast<uint8_t>(std::max<int>(0, _levels[first]));
        out.maxLevel = std::max(out.maxLevel, c.level);
        c.space = _cps[first] == ' ' && end - first == 1;  // a space with a mark shows
        // The last character of the cluster before is what counts here, and that may be a
        // combining mark.
        c.breakBefore = g > 0 && BreakBetween(_cps[first - 1], _cps[first]);
    }

    // Runs of one font, one level and one script; characters common to all scripts (spaces,
    // digits, punctuation) go with the script around them.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    hb_script_t runScript = HB_SCRIPT_COMMON;
    // The first run takes the first real script found, so a bracket before a Cyrillic word is
    // already set as Cyrillic.
    for (uint32_t i = 0; i < n && !IsRealScript(runScript); ++i)
        runScript = hb_unicode_script(unicode, _cps[i]);
    uint32_t runStart = 0;
    uint16_t runFont = FontFor(0, fonts);
    // The extra step at g == clusters looks at no cluster and only closes the last run; other runs
    // are closed by the first cluster that differs.
    for (uint32_t g = 1; g <= clusters; ++g) {
        uint16_t font = 0;
        // A cluster without a real script keeps the run's, so script alone never splits it off.
        hb_script_t script = runScript;
        bool split = g == clusters;
        if (!split) {
            font = FontFor(g, fonts);
            const uint32_t end = g + 1 < clusters ? _starts[g + 1] : n;
            for (uint32_t i = _starts[g]; i < end; ++i) {
                hb_script_t s = hb_unicode_script(unicode, _cps[i]);
                if (IsRealScript(s)) {
                    script = s;
                    break;
                }
            }
            split = font != runFont || out.clusters[g].level != out.clusters[runStart].level ||
                    script != runScript;
        }
        if (!split) continue;
        ShapeRun(runStart, g, runFont, runScript, fonts, out);
        runStart = g;
        runFont = font;
        runScript = script;
    }
}

// Shapes clusters [first, end), which must share one level, since the first one's sets the
// direction. HarfBuzz returns a right-to-left run in visual order, last cluster first, so the
// glyphs are then sorted back into logical cluster order.
void TextShaper::ShapeRun(uint32_t first, uint32_t end, uint16_t fontIndex, hb_script_t script,
                          const std::vector<std::unique_ptr<FontFace>>& fonts,
                          ShapedParagraph& out) {
    const FontFace& font = *fonts[fontIndex];
    const uint32_t cpFirst = _starts[first];
    const uint32_t cpEnd = end < _starts.size() ? _starts[end] : static_cast<uint32_t>(_cps.size());
    const bool rtl = (out.clusters[first].level & 1) != 0;
    // This also forgets the direction, script and language of the run before, so all three are set
    // again for each run.
    hb_buffer_clear_contents(_buffer);
    // The whole paragraph goes in as context, so letters join across the run's ends.
    hb_buffer_add_utf32(_buffer, _cps.data(), static_cast<int>(_cps.size()), cpFirst,
                        static_cast<int>(cpEnd - cpFirst));
    hb_buffer_set_direction(_buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(_buffer, script);
    hb_buffer_set_language(_buffer, hb_language_get_default());
    static const hb_feature_t plain[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    // Colour fonts keep their ligatures even in these scripts, as a ligature may be what joins an
    // emoji sequence.
    const bool keepPlain = !rtl && !font.color && KeepsPlainSpacing(script);
    hb_shape(font.font, _buffer, keepPlain ? plain : nullptr, keepPlain ? 3 : 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(_buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(_buffer, &count);
    // Each glyph goes to the cluster holding its first character; glyphs keep their visual order
    // within a cluster.
    const uint32_t clusters = end - first;
    _glyphCluster.resize(count);
    // A counting sort. Counts are stored one slot up, so that after the running sum _order[g] is
    // where cluster g's glyphs begin: counts 2, 0, 1 are held as 0, 2, 0, 1 and become 0, 2, 2, 3.
    _order.assign(clusters + 1, 0);
    for (unsigned j = 0; j < count; ++j) {
        // info[j].cluster is an index into the whole of _cps, like the entries of _starts. The
        // last start not beyond it is its cluster: with starts 0, 2, 3 and character 2 the search
        // stops at 3, and g is 1.
        auto it = std::upper_bound(_starts.begin() + first, _starts.begin() + end, info[j].cluster);
        const auto g = static_cast<uint32_t>(it - _starts.begin()) - 1 - first;
        _glyphCluster[j] = g;
        ++_order[g + 1];
    }
    for (uint32_t g = 0; g < clusters; ++g) _order[g + 1] += _order[g];
    _runGlyphs.resize(count);
    for (unsigned j = 0; j < count; ++j) {
        // Each glyph takes its cluster's next slot and moves the start on; going by rising j keeps
        // HarfBuzz's order within a cluster.
        ShapedGlyph& sg = _runGlyphs[_order[_glyphCluster[j]]++];
        sg.id = info[j].codepoint;
        sg.font = fontIndex;
        sg.advance = static_cast<float>(pos[j].x_advance) * font.scale;
        sg.offset = {static_cast<float>(pos[j].x_offset) * font.scale,
                     static_cast<float>(pos[j].y_offset) * font.scale};
    }
    // _order[g] now ends cluster g's glyphs.
    uint32_t from = 0;
    for (uint32_t g = 0; g < clusters; ++g) {
        ShapedCluster& c = out.clusters[first + g];
        // Set even for a cluster left without glyphs, as when a ligature took its characters into
        // a neighbour; its count and advance are then 0.
        c.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
        c.advance = 0;
        for (uint32_t j = from; j < _order[g]; ++j) {
            // A character no font has shows as the replacement mark.
            out.glyphs.push_back(_runGlyphs[j].id != 0 ? _runGlyphs[j] : Replacement(fonts));
            c.advance += out.glyphs.back().advance;
        }
        c.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - c.firstGlyph;
        // A space that took more than its own glyph (HarfBuzz merges a mark after a format
        // character into the cluster before) is drawn and holds the line like any other.
        c.space = c.space && c.glyphCount <= 1;
        from = _order[g];
    }
}

// U+FFFD from the first outline font that has it, else '?'.
ShapedGlyph TextShaper::Replacement(const std::vector<std::unique_ptr<FontFace>>& fonts) const {
    // Every outline font is tried for U+FFFD before any is tried for '?'. If both fail, the result
    // is glyph 0 of font 0 with no advance.
    for (uint32_t mark : {kReplacement, static_cast<uint32_t>('?')}) {
        for (size_t f = 0; f < fonts.size(); ++f) {
            const FontFace& font = *fonts[f];
            hb_codepoint_t id = 0;
            if (font.color || !hb_font_get_nominal_glyph(font.font, mark, &id)) continue;
            ShapedGlyph g;
            g.id = id;
            g.font = static_cast<uint16_t>(f);
            g.advance = static_cast<float>(hb_font_get_glyph_h_advance(font.font, id)) * font.scale;
            return g;
        }
    }
    return ShapedGlyph{};
}

void ReorderLine(const ShapedParagraph& p, uint32_t first, uint32_t end,
                 std::vector<uint32_t>& order) {
    order.clear();
    // Levels come from signed chars, so none reaches 255 and it can mean that no odd level was
    // seen.
    uint8_t highest = 0, lowestOdd = 255;
    for (uint32_t i = first; i < end; ++i) {
        order.push_back(i);
        const uint8_t level = p.clusters[i].level;
        highest = std::max(highest, level);
        if (level & 1) lowestOdd = std::min(lowestOdd, level);
    }
    if (lowestOdd == 255) return;  // all left to right
    // From the highest level down to the lowest odd one, every stretch at that level or above
    // is reversed.
    for (int level = highest; level >= lowestOdd; --level) {
        size_t i = 0;
        while (i < order.size()) {
            // Levels are looked up through order, since each pass works on the arrangement the one
            // before left.
            if (p.clusters[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && p.clusters[order[j]].level >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

}  // namespace engine::gl
