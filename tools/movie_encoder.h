#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tools/image.h"

namespace demo {

// How the picture holds the two eyes, written into the file as stereo metadata.
enum class StereoMode { Mono, TopBottom };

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
