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
inline constexpr engine::Color Night = engine::Color::FromRGBA8(0x0B, 0x10, 0x20);  // background
inline constexpr engine::Color NightDeep = engine::Color::FromRGBA8(0x05, 0x08, 0x12);  // corners
inline constexpr engine::Color NightGlow = engine::Color::FromRGBA8(0x1C, 0x27, 0x45);  // lit air
inline constexpr engine::Color Floor = engine::Color::FromRGBA8(0x14, 0x1A, 0x2E);
inline constexpr engine::Color Spot = engine::Color::FromRGBA8(0x3A, 0x46, 0x6A);  // light pool
inline constexpr engine::Color PanelFill =
    engine::Color::FromRGBA8(0x12, 0x18, 0x2C, 0xE6);  // 90 %
inline constexpr engine::Color PanelEdge =
    engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA, 0x47);  // 28 %
inline constexpr engine::Color Text = engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA);
inline constexpr engine::Color TextSecondary =
    engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA, 0xB3);  // 70 %
inline constexpr engine::Color TextOnLight = engine::Color::FromRGBA8(0x0B, 0x10, 0x20);
inline constexpr engine::Color ButtonPrimary = engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA);
inline constexpr engine::Color ButtonSecondary = engine::Color::FromRGBA8(0x24, 0x2D, 0x48);
inline constexpr engine::Color Track = engine::Color::FromRGBA8(0xF5, 0xF7, 0xFA, 0x2E);  // 18 %
inline constexpr engine::Color Dim = engine::Color::FromRGBA8(0x00, 0x00, 0x00);  // dialog mask

// --- type scale (degrees of visual angle) ---
inline constexpr float CaptionDeg = 1.5f;  // the smallest text anyone must read
inline constexpr float BodyDeg = 2.0f;
inline constexpr float TitleDeg = 3.0f;

// The nearest a readable text may stand in VR (metres).
inline constexpr float MinTextDistance = 0.5f;

// Letter (line) height in metres for a size in degrees at a distance in metres.
inline float TextHeight(float degrees, float distance) {
    return 2.0f * distance * std::tan(degrees * std::numbers::pi_v<float> / 360.0f);
}

// Font size of VR text meshes; the height comes from characterSize (line = size x character / 10).
inline constexpr int MeshFontSize = 48;
inline float CharacterSizeFor(float degrees, float distance) {
    return TextHeight(degrees, distance) * 10.0f / static_cast<float>(MeshFontSize);
}

// 2D screens: reference layout and type sizes in layout units.
inline constexpr float LayoutWidth = 1920;
inline constexpr float LayoutHeight = 1080;
inline constexpr int CaptionUnits = 28;
inline constexpr int BodyUnits = 36;
inline constexpr int TitleUnits = 54;

// Shapes: corner radius as a share of the short side.
inline constexpr float CornerShare = 0.06f;

}  // namespace Look
