#pragma once
// Whether a movie's sound track is an ambisonic sound field the player turns with the head, from
// the track's spatial audio box (spatial_audio_box.h) or the layout FFmpeg gives it.
#include <string>

#include "engine/video/media_module.h"

struct AVFormatContext;

namespace engine::video {

struct SpatialSoundChoice {
    VideoInfo::Sound sound = VideoInfo::Sound::Plain;
    int headLocked = 0;   // channels after the four ambisonic ones that stay as they are
    std::string warning;  // a track marked ambisonic that plays as plain sound: why
};

// channels: what the opened decoder of stream gives.
SpatialSoundChoice ChooseSpatialSound(const std::string& path, const AVFormatContext* format,
                                      int stream, int channels);

}  // namespace engine::video
