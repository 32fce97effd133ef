#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/image.h"

namespace demo {

// How the picture holds the two eyes, written into the file as stereo metadata.
enum class StereoMode { Mono, TopBottom, SideBySide };

// What the spherical-video box says of the projection, when it is written.
struct SphericalBox {
    enum class Kind { Equirect, Cubemap } kind = Kind::Equirect;
    // The share of the picture cut off at each edge, as fractions of 2^32 (half a panorama:
    // a quarter on the left and on the right).
    uint32_t boundLeft = 0, boundTop = 0, boundRight = 0, boundBottom = 0;
    double yawDegrees = 0;  // the initial heading
};

struct MovieSettings {
    int width = 1024;
    int height = 512;
    int framesPerSecond = 24;
    int frameCount = 96;
    // Writes the spherical-video boxes (equirectangular projection and the stereo mode), as 360
    // cameras do.
    bool sphericalMetadata = false;
    StereoMode stereo = StereoMode::Mono;
    // A stereo AAC track at 48 kHz with a sine tone of this pitch (0: no sound track).
    int toneHz = 0;
    SphericalBox sphere;
};

// Paints frame number index into frame (already sized).
using FramePainter = std::function<void(int index, Image& frame)>;

// The video encoder this FFmpeg build offers: H.264 through libx264 when present, else
// MPEG-4 Visual (the mpeg4 encoder). Empty when it has neither.
std::string VideoEncoderName();

// Encodes the frames into an MP4 file (written beside file first, then renamed into place).
// False, with error, on failure.
bool EncodeMovie(const std::filesystem::path& file, const MovieSettings& settings,
                 const FramePainter& paint, std::string& error);

}  // namespace demo
