#pragma once
// The picture a viewer sees: a rectilinear view into a 360 movie's equirectangular frame, as the
// player's sphere shows it, or the middle of a flat movie.
#include "engine/video/media_module.h"
#include "tools/image.h"

namespace publish {

// The view's width across, in degrees.
inline constexpr double kViewDegrees = 90;

struct ViewSettings {
    int width = 512;
    int height = 288;
    double headingDegrees = 0;  // to the right of the picture's centre column
    bool spherical = true;      // false: a flat movie, cropped to the view's shape
    engine::video::StereoLayout stereo = engine::video::StereoLayout::Mono;  // the left eye is used
};

demo::Image RenderView(const engine::video::Picture& picture, const ViewSettings& settings);

}  // namespace publish
