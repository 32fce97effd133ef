#pragma once
// User-perceived characters (grapheme clusters) of decoded text: a base with its combining marks,
// a Hangul syllable made of jamo, an emoji with its modifiers, variation selectors and the
// pictographs joined to it by zero-width joiners, a pair of regional indicators (a flag). Text is
// measured, wrapped and given a font a whole cluster at a time, so no line, caret or cut ever
// lands inside one.
#include <cstdint>
#include <vector>

namespace engine::gl {

// Fills starts with the index of each cluster's first code point, in order; starts is empty for
// empty text. Reuses the vector's storage.
void GraphemeStarts(const std::vector<uint32_t>& codepoints, std::vector<uint32_t>& starts);

// True when the cluster codepoints[first, first + count) is to be drawn as a colour emoji: a
// flag, a pictograph shown as an emoji by default, or one asked to be (U+FE0F), joined to
// another or given a skin tone; never one asked to show as text (U+FE0E).
bool IsEmojiCluster(const uint32_t* codepoints, uint32_t count);

// Code points that draw nothing of their own and need no glyph from a cluster's font: joiners,
// variation selectors, tags, direction marks.
bool IsInvisibleFormat(uint32_t cp);

}  // namespace engine::gl
