/*
 * Decides whether a sound track is played as a first-order ambisonic field or as plain sound. The
 * mark comes from the track's own box or, failing that, from FFmpeg's channel layout; an unmarked
 * track gets the plain default with no warning. A marked track must pass every check, and the
 * first that fails gives a plain result whose warning says why.
 */
#include "engine/video/ffmpeg/spatial_sound_choice.h"

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/video/ffmpeg/spatial_audio_box.h"

namespace engine::video {

SpatialSoundChoice ChooseSpatialSound(const std::string& path, const AVFormatContext* format,
                                      int stream, int channels) {
    SpatialSoundChoice c;
    std::optional<SpatialAudioBox> box;
    // Only MP4 and QuickTime files carry the box.
    if (format->iformat && std::strstr(format->iformat->name, "mov")) {
        // The boxes are indexed by stream number, so a stream beyond the list is treated as having
        // none.
        auto boxes = ReadSpatialAudioBoxes(path);
        if (stream >= 0 && static_cast<size_t>(stream) < boxes.size())
            box = std::move(boxes[static_cast<size_t>(stream)]);
    }
    const bool markedByFfmpeg =
        format->streams[stream]->codecpar->ch_layout.order == AV_CHANNEL_ORDER_AMBISONIC;
    if (!box && !markedByFfmpeg) return c;
    auto plain = [&](const std::string& why) {
        c = {};
        c.warning =
            path + ": the sound track is marked ambisonic but " + why + "; it plays as plain sound";
        return c;
    };
    // First order: W, Y, Z, X, and optionally a head-locked stereo pair after them.
    int64_t declared = box ? box->channels : 4;
    if (box) {
        if (box->version != 0 || box->type != 0)
            return plain("its spatial audio box is of an unknown kind");
        if (box->channelOrdering != 0 || box->normalization != 0)
            return plain("it is not in ACN order with SN3D weights");
        if (box->order != 1)
            return plain("it is of order " + std::to_string(box->order) + ", not 1");
        for (size_t i = 0; i < box->channelMap.size(); ++i) {
            // Only the identity map 0, 1, 2, 3 and so on passes; an empty map does too.
            if (box->channelMap[i] != i) return plain("its channels are reordered");
        }
    }
    // The declared count must also match the decoder's: a box declaring 6 with 4 decoded channels
    // is refused. Without a box only 4 is accepted.
    if ((declared != 4 && declared != 6) || channels != declared) {
        return plain("it has " + std::to_string(channels) +
                     " channels, not the 4 of first order (or 6 with head-locked stereo)");
    }
    c.headLocked = static_cast<int>(declared) - 4;
    c.sound =
        c.headLocked > 0 ? VideoInfo::Sound::AmbisonicHeadLocked : VideoInfo::Sound::Ambisonic;
    return c;
}

}  // namespace engine::video
