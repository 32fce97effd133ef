#pragma once
// The application's looks, registered with the engine's shader library at start-up: their names
// (what materials carry in Material::shader()) and what each honours. Every look also takes
// "_Color" (multiplied in, its alpha is opacity), "_Alpha" (opacity; 1 when not set) and
// "_MainTex" with its offset and scale. The engine's own "Standard", "Sprites/Default",
// "UI/Default" and "Unlit/Texture" stay available.
namespace Services::ShaderNames {

// Lit like "Standard": ambient light, the scene's lights, reflection intensity x "_Glossiness"
// (0.5 when not set), "_EmissionColor" (times "_EmissionMap" when set) while the keyword
// "_EMISSION" is on; "_Specular" (0 when not set) adds the lights' highlights ("_Shininess", 48)
// and a showroom reflection, for paint, chrome and glass.
inline constexpr const char* kStage = "Spherecast/Stage";
// Picture x colour x alpha.
inline constexpr const char* kUnlit = "Spherecast/Unlit";
// Gaze button: "_Overlay" brightens (0.2 under the gaze), "_Checked" 1 tints with
// "_CheckedColor" (light blue when not set).
inline constexpr const char* kGazeButton = "Spherecast/GazeButton";
// Thumbnail: "_MainTex" inside a frame of "_FrameColor" ("_FrameWidth" of each side, 0.04 when not
// set, at most 0.45), a "new" mark in the upper right corner when "_NewFlag" is 1; "_Overlay"
// brightens.
inline constexpr const char* kThumbnail = "Spherecast/Thumbnail";
// Progress ring (for Mesh::Ring): the part of the ring up to "_Progress" (0..1, clockwise from
// the top) in "_Color", the rest in "_BackColor" (faint white when not set). Always blends.
inline constexpr const char* kProgressRing = "Spherecast/ProgressRing";
// Dome: the picture times "_Color", opacity "_Alpha" times "_SubAlpha" (1 when not set).
inline constexpr const char* kDome = "Spherecast/Dome";
// Video sphere, seen from inside (Mesh::Sphere insideOut): an equirectangular picture from the
// decoder's planes, single-channel "_TexY", "_TexU", "_TexV" or "_TexY" with the two-channel
// "_TexUV" (BT.709 limited range, at "_MainTex"'s offset and scale), or without them "_MainTex";
// times "_Color". "_Mask" 0 shows "_Color" alone, 1 (default) the picture. "_Layout": 0 mono
// (default), 1 top-bottom stereo, 2 side-by-side stereo; each eye then reads its own half.
inline constexpr const char* kVideoSphere = "Spherecast/VideoSphere";

}  // namespace Services::ShaderNames

namespace Services {

// Registers the looks above (safe to call again). Call before the first frame is drawn.
void RegisterShaders();

}  // namespace Services
