#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace demo {

// The built-in 5 by 7 font used when no font file is found: digits, Latin letters (lower case
// drawn as upper case, accented letters as their base letter) and common punctuation.
// Each row holds 5 bits, the leftmost pixel in bit 4.
using BitmapGlyph = std::array<std::uint8_t, 7>;

inline constexpr int kBitmapGlyphWidth = 5;
inline constexpr int kBitmapGlyphHeight = 7;

// Nothing for a code point the font lacks.
std::optional<BitmapGlyph> FindBitmapGlyph(char32_t codePoint);

}  // namespace demo
