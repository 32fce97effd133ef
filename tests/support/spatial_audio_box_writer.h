#pragma once
// Marks the sound track of a QuickTime / MP4 file as ambisonic the way spatial audio tools do: a
// spatial audio box ("SA3D", version 0: periphonic, ACN order, SN3D weights, the channels in
// order) appended to the track's sound sample description. FFmpeg's muxer does not write it.
#include <cstdint>
#include <string>

namespace sctest {

// Rewrites path in place; the file's movie box must come after its media data (FFmpeg's default),
// so no chunk offset moves. False, with error, when the file has no sound track to mark.
bool AddSpatialAudioBox(const std::string& path, uint32_t order, uint32_t channels,
                        std::string& error);

}  // namespace sctest
