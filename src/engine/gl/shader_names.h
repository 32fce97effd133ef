#pragma once
// The shader names materials may carry (Material::shader()), and what each honours. Plain
// constants with no GL, so templates can name them. Every shader takes "_Color" (multiplied in,
// its alpha is opacity), "_Alpha" (opacity; 1 when not set) and "_MainTex" with its offset and
// scale. An unknown name draws as ShaderNames::UNLIT and is logged once.
namespace engine::ShaderNames {

// Lit: ambient light, the scene's lights (intensity), reflection intensity (scaled by
// "_Glossiness", 0.5 when not set), "_EmissionColor" while the keyword "_EMISSION" is on.
inline constexpr const char* STANDARD = "Standard";
inline constexpr const char* STAGE = "Spherecast/Stage";
// Unlit picture with colour and alpha.
inline constexpr const char* UNLIT = "Spherecast/Unlit";
inline constexpr const char* SPRITE = "Sprites/Default";
inline constexpr const char* UI = "UI/Default";
// Gaze button: "_Overlay" brightens (0.2 under the gaze), "_Checked" 1 tints with
// "_CheckedColor" (light blue when not set).
inline constexpr const char* GAZE_BUTTON = "Spherecast/GazeButton";
// Thumbnail: "_MainTex" inside a frame of "_FrameColor" ("_FrameWidth" of each side, 0.04 when not
// set), a "new" mark in the upper right corner when "_NewFlag" is 1; "_Overlay" brightens.
inline constexpr const char* THUMBNAIL = "Spherecast/Thumbnail";
// Progress ring (for Mesh::Ring): the part of the ring up to "_Progress" (0..1, clockwise from
// the top) in "_Color", the rest in "_BackColor" (faint white when not set).
inline constexpr const char* PROGRESS_RING = "Spherecast/ProgressRing";
// Dome: the picture times "_Color", opacity "_Alpha" times "_SubAlpha" (1 when not set).
inline constexpr const char* DOME = "Spherecast/Dome";
// Video sphere, seen from inside (Mesh::Sphere insideOut): an equirectangular picture from three
// planes "_TexY", "_TexU", "_TexV" (red channel of each, BT.709 limited range) or, without them,
// "_MainTex"; times "_Color". "_Mask" 0 shows "_Color" alone, 1 (default) the picture.
inline constexpr const char* VIDEO_SPHERE = "Spherecast/VideoSphere";

}  // namespace engine::ShaderNames
