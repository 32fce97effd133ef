#pragma once
// How a movie's picture maps onto the view: the projection (a full or half sphere, fisheye,
// cube faces, or a flat picture) and where each eye's picture lies in the frame. Pure
// decisions on what the file says, without FFmpeg; the player and the publishing tool share them.
//
// The layout is decided per part (projection, stereo), each by the first rule that knows it:
//   1. the file's spherical metadata (projection, bounds, initial heading; stereo mode),
//   2. tags in the file name ("_TB", "_OU", "_SBS", "_LR", "_3dh", "_3dv", "_180", "_360",
//      "_EAC", "_fisheye", "_fisheye200" with its field of view; any case),
//   3. the frame's shape,
// and options given by the user override all three. Metadata that makes no sense (unreadable,
// contradictory, bounds past the frame, an absurd field of view) is skipped with one warning
// naming the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/video/media_module.h"

namespace engine::video {

enum class Projection {
    Equirect360,
    Equirect180,  // the front half of the sphere; behind stays dark
    Fisheye,      // one circular (equidistant) lens looking ahead
    DualFisheye,  // two lenses back to back: the back lens on the left, the front on the right
    Cubemap3x2,   // right, left, up / down, front, back
    Cubemap6x1,   // right, left, up, down, front, back
    EquiAngularCubemap,  // left, front, right / down, back, up (bottom row turned a quarter)
    Flat,                // a film on the curved screen
};

struct MovieLayout {
    Projection projection = Projection::Equirect360;
    StereoLayout stereo = StereoLayout::Mono;
    float fovDegrees = 180;  // fisheye lenses
    float yawDegrees = 0;    // the initial heading: positive turns the picture's front to the right
};

// The user's word, which beats everything the file says.
struct LayoutOverrides {
    std::optional<Projection> projection;
    std::optional<StereoLayout> stereo;
    std::optional<float> fovDegrees;
};

struct LayoutDecision {
    MovieLayout layout;
    std::string projectionRule;  // "the spherical metadata", "the name tag _180", ...
    std::string stereoRule;
    std::vector<std::string> warnings;  // at most one per file
    // "equirect 180, side-by-side (projection: ...; stereo: ...)"
    std::string Describe() const;
};

LayoutDecision DecideLayout(std::string_view path, const VideoInfo& info,
                            const LayoutOverrides& overrides = {});

// One eye's share of the frame.
int EyeWidth(const MovieLayout& layout, int frameWidth);
int EyeHeight(const MovieLayout& layout, int frameHeight);

// "equirect", "equirect180", "fisheye", "dual-fisheye", "cubemap", "cubemap-6x1", "eac", "flat".
std::string_view ProjectionName(Projection projection);
std::optional<Projection> ParseProjection(std::string_view name);
// "mono", "top-bottom", "side-by-side".
std::string_view StereoName(StereoLayout stereo);
std::optional<StereoLayout> ParseStereo(std::string_view name);

// Lens fields of view the player can show (degrees).
constexpr float kMinFisheyeFov = 90;
constexpr float kMaxFisheyeFov = 360;

}  // namespace engine::video
