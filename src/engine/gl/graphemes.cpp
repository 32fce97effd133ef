/*
 * Splits decoded text into clusters and tells which of them are drawn in colour. GraphemeStarts
 * walks the code points once: KindOf sorts each into a class, and Continues decides from two
 * neighbouring classes whether the cluster goes on. Two facts no pair can show are carried along
 * the walk: whether the cluster is still an emoji sequence, and how many regional indicators stand
 * in a row. IsEmojiCluster then scans one finished cluster and falls back on ShowsAsEmoji when
 * nothing in the cluster settles the matter. No state outlives a call.
 */
#include "engine/gl/graphemes.h"

#include <hb.h>

namespace engine::gl {
namespace {

constexpr uint32_t kZwj = 0x200D;
constexpr uint32_t kEmojiStyle = 0xFE0F;
constexpr uint32_t kTextStyle = 0xFE0E;

// How a code point takes part in cluster boundaries.
enum class Kind : uint8_t {
    Other,
    Control,      // breaks on both sides
    Extend,       // stays with what comes before: marks, variation selectors, skin tones, tags
    Joiner,       // U+200D
    SpacingMark,  // a vowel sign with width of its own, still part of the syllable before it
    Prepend,      // stays with what comes after it
    Regional,     // half of a flag
    // Jamo by their place in a syllable: leading consonant, vowel, trailing consonant. LV and LVT
    // are precomposed syllables without and with a trailing consonant.
    HangulL,
    HangulV,
    HangulT,
    HangulLV,
    HangulLVT,
};

bool In(uint32_t cp, uint32_t lo, uint32_t hi) {
    return cp >= lo && cp <= hi;
}

bool IsRegional(uint32_t cp) {
    return In(cp, 0x1F1E6, 0x1F1FF);
}
bool IsSkinTone(uint32_t cp) {
    return In(cp, 0x1F3FB, 0x1F3FF);
}

// Pictographs that emoji sequences are made of (the ranges Unicode sets aside for them; the
// blocks are wholly pictographic or nearly so).
bool IsPictographic(uint32_t cp) {
    // U+00A9 is the lowest pictograph, so ASCII text leaves after one comparison.
    if (cp < 0xA9) return false;
    if (cp == 0xA9 || cp == 0xAE || cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 ||
        cp == 0x2328 || cp == 0x23CF || cp == 0x24C2 || cp == 0x25B6 || cp == 0x25C0 ||
        cp == 0x2B50 || cp == 0x2B55 || cp == 0x3030 || cp == 0x303D || cp == 0x3297 ||
        cp == 0x3299)
        return true;
    if (In(cp, 0x2194, 0x2199) || In(cp, 0x21A9, 0x21AA) || In(cp, 0x231A, 0x231B) ||
        In(cp, 0x23E9, 0x23F3) || In(cp, 0x23F8, 0x23FA) || In(cp, 0x25AA, 0x25AB) ||
        In(cp, 0x25FB, 0x25FE) || In(cp, 0x2600, 0x27BF) || In(cp, 0x2934, 0x2935) ||
        In(cp, 0x2B05, 0x2B07) || In(cp, 0x2B1B, 0x2B1C))
        return true;
    // Regional indicators and skin tones lie inside this block but have cluster rules of their
    // own: U+1F3FD is in range and still answers false.
    if (In(cp, 0x1F000, 0x1FAFF)) return !IsRegional(cp) && !IsSkinTone(cp);
    return In(cp, 0x1FC00, 0x1FFFD);
}

// Pictographs shown as emoji unless asked otherwise.
bool ShowsAsEmoji(uint32_t cp) {
    if (cp >= 0x1F000) {
        if (In(cp, 0x1F300, 0x1F64F) || In(cp, 0x1F680, 0x1F6FF) || In(cp, 0x1F900, 0x1F9FF) ||
            In(cp, 0x1FA70, 0x1FAFF))
            return true;
        return cp == 0x1F004 || cp == 0x1F0CF || cp == 0x1F18E || In(cp, 0x1F191, 0x1F19A) ||
               cp == 0x1F201 || cp == 0x1F21A || cp == 0x1F22F || In(cp, 0x1F232, 0x1F236) ||
               In(cp, 0x1F238, 0x1F23A) || In(cp, 0x1F250, 0x1F251);
    }
    // A pictograph missing from this list and the ranges below needs U+FE0F to turn to colour:
    // U+2764 alone answers false.
    switch (cp) {
        case 0x23F0:
        case 0x23F3:
        case 0x267F:
        case 0x2693:
        case 0x26A1:
        case 0x26CE:
        case 0x26D4:
        case 0x26EA:
        case 0x26F5:
        case 0x26FA:
        case 0x26FD:
        case 0x2705:
        case 0x2728:
        case 0x274C:
        case 0x274E:
        case 0x2757:
        case 0x27B0:
        case 0x27BF:
        case 0x2B50:
        case 0x2B55:
            return true;
        default:
            break;
    }
    return In(cp, 0x231A, 0x231B) || In(cp, 0x23E9, 0x23EC) || In(cp, 0x25FD, 0x25FE) ||
           In(cp, 0x2614, 0x2615) || In(cp, 0x2648, 0x2653) || In(cp, 0x26AA, 0x26AB) ||
           In(cp, 0x26BD, 0x26BE) || In(cp, 0x26C4, 0x26C5) || In(cp, 0x26F2, 0x26F3) ||
           In(cp, 0x270A, 0x270B) || In(cp, 0x2753, 0x2755) || In(cp, 0x2795, 0x2797) ||
           In(cp, 0x2B1B, 0x2B1C);
}

// The fixed ranges come before the category lookup because the lookup would call many of them
// Other: skin tones are symbols there, tags and U+200C format characters.
Kind KindOf(uint32_t cp) {
    if (cp < 0x20 || In(cp, 0x7F, 0x9F)) return Kind::Control;
    // Combining marks start at U+0300, so Latin text needs no lookup.
    if (cp < 0x300) return Kind::Other;
    if (cp == kZwj) return Kind::Joiner;
    if (cp == 0x200C || In(cp, 0xFE00, 0xFE0F) || IsSkinTone(cp) || In(cp, 0xE0020, 0xE007F))
        return Kind::Extend;
    if (IsRegional(cp)) return Kind::Regional;
    if (In(cp, 0x1100, 0x115F) || In(cp, 0xA960, 0xA97C)) return Kind::HangulL;
    if (In(cp, 0x1160, 0x11A7) || In(cp, 0xD7B0, 0xD7C6)) return Kind::HangulV;
    if (In(cp, 0x11A8, 0x11FF) || In(cp, 0xD7CB, 0xD7FB)) return Kind::HangulT;
    // Precomposed syllables run in blocks of 28, the first of each without a trailing consonant:
    // U+AC00 gives remainder 0 (LV), U+AC01 gives 1 (LVT), U+AC1C gives 0 again.
    if (In(cp, 0xAC00, 0xD7A3)) return (cp - 0xAC00) % 28 == 0 ? Kind::HangulLV : Kind::HangulLVT;
    if (In(cp, 0x600, 0x605) || cp == 0x6DD || cp == 0x70F || cp == 0x8E2 || cp == 0x110BD)
        return Kind::Prepend;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return Kind::Extend;
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
            return Kind::SpacingMark;
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
            return Kind::Control;
        default:
            return Kind::Other;
    }
}

// Whether a cluster goes on from prev to next, given what came before in it.
bool Continues(Kind prev, Kind next, bool pictographBeforeJoiner, int regionalsBefore,
               uint32_t nextCp) {
    // Tested before all else, so a mark after a line feed starts a cluster of its own and does not
    // attach to the control.
    if (prev == Kind::Control || next == Kind::Control) return false;
    // A pair that fails here falls through to the general rules, so a combining mark still stays
    // with a syllable. U+1100, U+1161, U+11A8 (L, V, T) make one cluster.
    switch (prev) {  // Hangul syllables
        case Kind::HangulL:
            if (next == Kind::HangulL || next == Kind::HangulV || next == Kind::HangulLV ||
                next == Kind::HangulLVT)
                return true;
            break;
        case Kind::HangulLV:
        case Kind::HangulV:
            if (next == Kind::HangulV || next == Kind::HangulT) return true;
            break;
        case Kind::HangulLVT:
        case Kind::HangulT:
            if (next == Kind::HangulT) return true;
            break;
        default:
            break;
    }
    if (next == Kind::Extend || next == Kind::Joiner || next == Kind::SpacingMark) return true;
    if (prev == Kind::Prepend) return true;
    // Without the pictograph condition, a letter followed by a joiner would swallow the emoji
    // after it.
    if (prev == Kind::Joiner && pictographBeforeJoiner && IsPictographic(nextCp)) return true;
    // The count includes prev. With four indicators in a row it is 1, 2, 3 at the three gaps:
    // join, break, join, which makes two flags.
    if (prev == Kind::Regional && next == Kind::Regional) return regionalsBefore % 2 == 1;
    return false;
}

}  // namespace

bool IsInvisibleFormat(uint32_t cp) {
    return In(cp, 0x200B, 0x200F) || In(cp, 0x202A, 0x202E) || In(cp, 0x2060, 0x2064) ||
           In(cp, 0x2066, 0x206F) || In(cp, 0xFE00, 0xFE0F) || cp == 0xFEFF ||
           In(cp, 0xE0000, 0xE0FFF);
}

void GraphemeStarts(const std::vector<uint32_t>& cps, std::vector<uint32_t>& starts) {
    starts.clear();
    if (cps.empty()) return;
    // The loop compares pairs, so the first cluster has to be opened by hand. For U+0041, U+0301,
    // U+0042 the result is 0, 2.
    starts.push_back(0);
    Kind prev = KindOf(cps[0]);
    // An emoji sequence so far: a pictograph followed only by extenders (then a joiner).
    bool pictographic = IsPictographic(cps[0]);
    int regionals = prev == Kind::Regional ? 1 : 0;  // in a row, up to prev
    for (uint32_t i = 1; i < cps.size(); ++i) {
        const uint32_t cp = cps[i];
        const Kind next = KindOf(cp);
        if (!Continues(prev, next, pictographic, regionals, cp)) {
            starts.push_back(i);
            pictographic = IsPictographic(cp);
        } else if (next != Kind::Extend && next != Kind::Joiner) {
            // A further pictograph keeps the sequence open for another joiner; anything else ends
            // it until the next cluster starts.
            pictographic = pictographic && IsPictographic(cp);
        }
        // Not reset at a cluster break: the parity of the whole run decides where pairs end.
        regionals = next == Kind::Regional ? regionals + 1 : 0;
        prev = next;
    }
}

bool IsEmojiCluster(const uint32_t* cps, uint32_t count) {
    if (count == 0) return false;
    bool pictograph = false, asked = false, joined = false, toned = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t cp = cps[i];
        // The scan stops at the first text selector or regional indicator, whichever comes first.
        if (cp == kTextStyle) return false;
        if (IsRegional(cp)) return true;
        if (cp == kEmojiStyle) asked = true;
        if (cp == kZwj) joined = true;
        if (IsSkinTone(cp)) toned = true;
        if (IsPictographic(cp)) pictograph = true;
    }
    // A skin tone with no base before it is no pictograph by IsPictographic, so the next test
    // would refuse it.
    if (IsSkinTone(cps[0])) return true;
    // A plain digit ends here, with neither a pictograph nor a request.
    if (!pictograph && !asked) return false;
    // A keycap (digit, U+FE0F, U+20E3) asks for the emoji too.
    return asked || joined || toned || ShowsAsEmoji(cps[0]);
}

}  // namespace engine::gl
