#pragma once
// The one palette and type scale every view uses (docs/look.md explains them). Colours are the
// night showroom's: near-black blue surroundings, white text, category colours kept for frames
// and labels. Type comes in three sizes of visual angle; in VR a text's height follows from its
// distance, on the 2D screens from the 1920 x 1080 reference layout (18 units per degree).
#include <cmath>
#include <numbers>

#include "engine/render/color.h"

namespace Look {

// --- palette ---
inline constexpr engine::Color kNight = engine::Color::FromRGBA8(0x0B, 0x10, 0x20);  // background
inline constexpr engine::Color kNightDeep = engine::Color::FromRGBA8(0x05, 0x08, 0x12);  // corners
inline constexpr engine::Color kNightGlow = engine::Color::FromRGBA8(0x1C, 0x27, 0x45);  // lit air
inline constexpr engine::Color kFloor = engine::Color::FromRGBA8(0x14, 0x1A, 0x2E);
inline constexpr engine::Color kSpot = engine::Color::FromRGBA8(0x3A, 0x46, 0x6A);  // light pool
inline constexpr engine::Color kPanelFill =
    engine::Color::FromRGBA8(0x12, 0x18, 0x2C, 0xE6);  // 90 %
inline constexpr engine::Color kPanelEdge =
    engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA, 0x47);  // 28 %
inline constexpr engine::Color Text = engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA);
inline constexpr engine::Color kTextSecondary =
    engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA, 0xB3);  // 70 %
inline constexpr engine::Color kTextOnLight = engine::Color::FromRGBA8(0x0B, 0x10, 0x20);
inline constexpr engine::Color kButtonPrimary = engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA);
inline constexpr engine::Color kButtonSecondary = engine::Color::FromRGBA8(0x24, 0x2D, 0x48);
inline constexpr engine::Color kTrack = engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA, 0x2E);  // 18 %
inline constexpr engine::Color Dim = engine::Color::FromRGBA8(0x00, 0x00, 0x00);  // dialog mask

// --- type scale (degrees of visual angle) ---
inline constexpr float kCaptionDeg = 1.5f;  // the smallest text anyone must read
inline constexpr float kBodyDeg = 2.0f;
inline constexpr float kTitleDeg = 3.0f;

// The nearest a readable text may stand in VR (metres).
inline constexpr float kMinTextDistance = 0.5f;

// Letter (line) height in metres for a size in degrees at a distance in metres.
inline float TextHeight(float degrees, float distance) {
    return 2.0f * distance * std::tan(degrees * std::numbers::pi_v<float> / 360.0f);
}

// Font size of VR text meshes; the height comes from characterSize (line = size x character / 10).
inline constexpr int kMeshFontSize = 48;
inline float CharacterSizeFor(float degrees, float distance) {
    return TextHeight(degrees, distance) * 10.0f / static_cast<float>(kMeshFontSize);
}

// 2D screens: reference layout and type sizes in layout units.
inline constexpr float kLayoutWidth = 1920;
inline constexpr float kLayoutHeight = 1080;
inline constexpr int kCaptionUnits = 28;
inline constexpr int kBodyUnits = 36;
inline constexpr int kTitleUnits = 54;

// Shapes: corner radius as a share of the short side.
inline constexpr float kCornerShare = 0.06f;

}  // namespace Look
