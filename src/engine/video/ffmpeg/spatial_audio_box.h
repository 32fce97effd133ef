#pragma once
// The spatial audio box ("SA3D", in an MP4 or QuickTime track's sound sample description) that
// marks a track as ambisonic. FFmpeg reads it too, but takes only the exact first-to-any order
// layouts it supports and drops the others without a word; the player reads the box itself so a
// track marked ambisonic that it cannot turn with the head is played as plain sound with a
// warning, and so that the head-locked stereo pair after the ambisonic channels is known.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::video {

struct SpatialAudioBox {
    int version = 0;
    int type = 0;  // 0: periphonic (full sphere)
    int64_t order = 0;
    int channelOrdering = 0;  // 0: ACN
    int normalization = 0;    // 0: SN3D
    int64_t channels = 0;     // the ambisonic channels, then any head-locked ones
    std::vector<uint32_t> channelMap;
};

// The box of each track of the file, in the order of its tracks (the demuxer's stream order);
// empty for a track without one. Nothing for a file that is no MP4 / QuickTime movie.
std::vector<std::optional<SpatialAudioBox>> ReadSpatialAudioBoxes(const std::string& path);

}  // namespace engine::video
