/*
 * Holds a colour as four floats and does its arithmetic channel by channel, alpha included. The
 * operators do not clamp, so sums and products may leave 0..1 and stay there until ToRGBA8 brings
 * them back into range. Colours come in from bytes, hex text or a glm vector, and go out as a glm
 * vector or bytes.
 */
#pragma once
// An RGBA colour with float channels (0..1, linear as given; no gamma handling here).
#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}

    // Only declared here: Color is still incomplete inside its own body, so the constants get
    // their constexpr values below the struct.
    static const Color white;
    static const Color black;
    static const Color clear;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;

    // From 0..255 channels.
    static constexpr Color FromRGBA8(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        // Dividing by 255 maps byte 255 to exactly 1, and ToRGBA8 rounds each result back to the
        // byte it came from.
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view hex);

    // t clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
    }
    // A t outside 0..1 extrapolates: from 0.2 to 0.6 with t = 1.5 gives 0.8.
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
    // Channels clamped and scaled to 0..255.
    void ToRGBA8(uint8_t out[4]) const;

    // Alpha is scaled too, so an opaque colour times 0.5 ends with alpha 0.5; use WithAlpha
    // afterwards to keep the opacity.
    friend constexpr Color operator*(const Color& c, float k) {
        return {c.r * k, c.g * k, c.b * k, c.a * k};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    // Alpha adds up as well: two opaque colours give alpha 2.
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    // Compares the floats exactly, without a tolerance.
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// inline lets each source file that includes this header share one definition.
inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};

}  // namespace engine
