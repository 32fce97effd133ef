/*
 * Converts colours from hex text to float channels and from float channels to bytes. Text of the
 * wrong length or with a non-hex digit gives nullopt, not a partial colour.
 */
#include "engine/render/color.h"

#include <cmath>

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 255, so a six-digit string, which fills three entries, comes out opaque.
    uint8_t ch[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromRGBA8(ch[0], ch[1], ch[2], ch[3]);
}

void Color::ToRGBA8(uint8_t out[4]) const {
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        // clamp passes NaN through and rounding NaN has no defined result, so NaN becomes 0 first.
        // A channel of 0.5 gives lround(127.5) = 128.
        float v = std::isnan(c[i]) ? 0.0f : std::clamp(c[i], 0.0f, 1.0f);
        out[i] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
}

}  // namespace engine
