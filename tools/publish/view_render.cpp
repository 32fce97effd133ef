/*
 * Draws a still view from a decoded YUV picture. For each output pixel RenderView finds a position
 * in one eye's area, either by casting a ray into an equirectangular sphere or by cropping a flat
 * picture. Sample then reads the three planes at that position, and ToRgb turns the values into a
 * colour. Positions are kept in luma pixels and scaled down for the chroma planes.
 */
#include "tools/publish/view_render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace publish {
namespace {

// The part of the picture one eye sees.
struct EyeArea {
    // In luma pixels, as doubles so that half of an odd size stays exact.
    double width;
    double height;
};

// Saturates before narrowing; a plain cast would turn 280 into 24, a dark speck in a bright area.
std::uint8_t Clamp(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Bilinear sample of a plane at (x, y) in its own pixels; x wraps around (the seam behind the
// viewer), y is clamped.
double Sample(const engine::video::Picture& p, int plane, double x, double y, double areaWidth,
              bool wrap) {
    const int w = p.planeWidth[plane];
    const int h = p.planeHeight[plane];
    // Pixel centres lie at half positions, so x = 10.5 becomes 10.0 and reads column 10 alone,
    // while x = 11 blends columns 10 and 11 equally.
    x -= 0.5;
    y = std::clamp(y - 0.5, 0.0, static_cast<double>(h - 1));
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double tx = x - fx;
    const double ty = y - fy;
    // Wrapping goes by the eye's width, not the plane's: in a side-by-side picture the plane's far
    // edge belongs to the other eye.
    const int span = std::max(1, static_cast<int>(std::lround(areaWidth)));
    auto column = [&](long c) {
        if (wrap) {
            c %= span;
            // The remainder of a negative number is negative in C++, so with a span of 1920 column
            // -1 must be lifted to 1919.
            if (c < 0) c += span;
        }
        return static_cast<int>(std::clamp<long>(c, 0, w - 1));
    };
    const int x0 = column(static_cast<long>(fx));
    const int x1 = column(static_cast<long>(fx) + 1);
    const int y0 = static_cast<int>(fy);
    const int y1 = std::min(h - 1, y0 + 1);
    const std::uint8_t* r0 = p.plane[plane] + static_cast<std::ptrdiff_t>(y0) * p.stride[plane];
    const std::uint8_t* r1 = p.plane[plane] + static_cast<std::ptrdiff_t>(y1) * p.stride[plane];
    const double top = r0[x0] + (r0[x1] - r0[x0]) * tx;
    const double bottom = r1[x0] + (r1[x1] - r1[x0]) * tx;
    return top + (bottom - top) * ty;
}

// With u and v at 128 the result is grey: y = 16 gives 0 and y = 235 gives 255.
demo::Rgb ToRgb(double y, double u, double v) {
    // BT.709 limited range, what HD and 4K cameras write.
    const double c = (y - 16) * 1.164;
    const double d = u - 128;
    const double e = v - 128;
    return {Clamp(c + 1.793 * e), Clamp(c - 0.213 * d - 0.533 * e), Clamp(c + 2.112 * d)};
}

}  // namespace

demo::Image RenderView(const engine::video::Picture& picture, const ViewSettings& settings) {
    demo::Image image(settings.width, settings.height);
    EyeArea eye{static_cast<double>(picture.width), static_cast<double>(picture.height)};
    // Halving the size is enough to pick one eye: positions start at 0, so the top or the left
    // half is used.
    if (settings.stereo == engine::video::StereoLayout::TopBottom) eye.height /= 2;
    if (settings.stereo == engine::video::StereoLayout::SideBySide) eye.width /= 2;
    // Taken from the plane sizes, so the chroma subsampling is not fixed; a 1920 wide plane of a
    // 3840 wide picture gives 0.5. The picture's width and height must not be zero.
    const double chromaX = static_cast<double>(picture.planeWidth[1]) / picture.width;
    const double chromaY = static_cast<double>(picture.planeHeight[1]) / picture.height;

    // Half the horizontal view angle in radians, hence 360 rather than 180. The tangent is the
    // half width of an image plane at distance 1, and the height follows the output's shape.
    const double halfWidth = std::tan(kViewDegrees * std::numbers::pi / 360.0);
    const double halfHeight = halfWidth * settings.height / settings.width;
    const double heading = settings.headingDegrees * std::numbers::pi / 180.0;
    const double sinH = std::sin(heading);
    const double cosH = std::cos(heading);
    // A flat movie: the largest middle part of the view's shape.
    const double cropWidth = std::min(eye.width, eye.height * settings.width / settings.height);
    // For a 3840x1920 eye and a 640x360 view the crop is about 3413 wide and 1920 high, leaving
    // about 213 pixels off each side.
    const double cropHeight = cropWidth * settings.height / settings.width;

    for (int row = 0; row < settings.height; ++row) {
        for (int col = 0; col < settings.width; ++col) {
            double sx;
            double sy;
            if (settings.spherical) {
                // The ray through the pixel, turned by the heading (x right, y up, z ahead).
                const double vx = ((col + 0.5) / settings.width * 2 - 1) * halfWidth;
                const double vy = (1 - (row + 0.5) / settings.height * 2) * halfHeight;
                // Turns (vx, 1) about the vertical axis, so vy is unchanged. At heading 90 the
                // middle of the view gives dx = 1, dz = 0: longitude is a quarter turn and sx is
                // 0.75 of the width.
                const double dx = vx * cosH + sinH;
                const double dz = -vx * sinH + cosH;
                const double longitude = std::atan2(dx, dz);
                const double latitude = std::atan2(vy, std::hypot(dx, dz));
                sx = (0.5 + longitude / (2 * std::numbers::pi)) * eye.width;
                // Picture rows run downwards, so latitude is subtracted: straight up lands on row
                // 0.
                sy = (0.5 - latitude / std::numbers::pi) * eye.height;
            } else {
                sx = (eye.width - cropWidth) / 2 + (col + 0.5) / settings.width * cropWidth;
                sy = (eye.height - cropHeight) / 2 + (row + 0.5) / settings.height * cropHeight;
            }
            const double luma = Sample(picture, 0, sx, sy, eye.width, settings.spherical);
            const double u = Sample(picture, 1, sx * chromaX, sy * chromaY, eye.width * chromaX,
                                    settings.spherical);
            const double v = Sample(picture, 2, sx * chromaX, sy * chromaY, eye.width * chromaX,
                                    settings.spherical);
            image.Set(col, row, ToRgb(luma, u, v));
        }
    }
    return image;
}

}  // namespace publish
