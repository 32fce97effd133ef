/*
 * Finds the SA3D box of each track by walking the nested size-and-type boxes of an MP4 or
 * QuickTime file. The top level is walked with file seeks, so large media data is skipped unread,
 * and only the moov box is loaded. EachBox then iterates over that buffer at every nesting level,
 * and FromTrack descends through it to the sound descriptions. Malformed sizes end the walk at
 * their level, and whatever was found before is kept.
 */
#include "engine/video/ffmpeg/spatial_audio_box.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace engine::video {
namespace {

// A movie box larger than this is no movie this player reads the box of.
constexpr uint64_t kMaxMovieBox = 64ull << 20;

// Box fields are big-endian: bytes 00 00 01 02 give 258. Widening before the shift keeps a high
// first byte out of the sign bit.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The body points into the caller's buffer and is valid only as long as that is. The fifth type
// byte stays zero, so strcmp works on the four copied characters.
struct Box {
    const uint8_t* body = nullptr;
    size_t size = 0;  // of the body
    char type[5] = {};
};

// The boxes one after another in [data, data + size); stops at the first one that does not fit.
template <typename F>
void EachBox(const uint8_t* data, size_t size, F&& f) {
    size_t at = 0;
    // The subtraction can't wrap, because a box is stepped over only after it was found to fit in
    // what remains.
    while (size - at >= 8) {
        // Size 1 means a 64-bit size follows the type, and size 0 means the box runs to the end of
        // its parent.
        uint64_t boxSize = Be32(data + at);
        size_t header = 8;
        if (boxSize == 1) {
            if (size - at < 16) return;
            boxSize = (uint64_t{Be32(data + at + 8)} << 32) | Be32(data + at + 12);
            header = 16;
        } else if (boxSize == 0) {
            boxSize = size - at;
        }
        // Rejecting sizes below the header also guarantees progress, as each step then moves on by
        // at least 8 bytes.
        if (boxSize < header || boxSize > size - at) return;
        Box b;
        std::memcpy(b.type, data + at + 4, 4);
        b.body = data + at + header;
        b.size = static_cast<size_t>(boxSize) - header;
        f(b);
        at += static_cast<size_t>(boxSize);
    }
}

// Twelve fixed bytes come first, then the channel map at four bytes an entry: a 28-byte body holds
// four entries. The map is capped at 64, whatever the box size.
std::optional<SpatialAudioBox> ParseSa3d(const Box& b) {
    if (b.size < 12) return std::nullopt;
    SpatialAudioBox s;
    s.version = b.body[0];
    s.type = b.body[1];
    s.order = Be32(b.body + 2);
    s.channelOrdering = b.body[6];
    s.normalization = b.body[7];
    s.channels = Be32(b.body + 8);
    for (size_t at = 12; at + 4 <= b.size && s.channelMap.size() < 64; at += 4)
        s.channelMap.push_back(Be32(b.body + at));
    return s;
}

// The box inside one track's sound sample descriptions, if any.
std::optional<SpatialAudioBox> FromTrack(const Box& trak) {
    std::optional<SpatialAudioBox> found;
    auto into = [](const Box& parent, const char* type, auto&& f) {
        EachBox(parent.body, parent.size, [&](const Box& b) {
            if (std::strcmp(b.type, type) == 0) f(b);
        });
    };
    into(trak, "mdia", [&](const Box& mdia) {
        into(mdia, "minf", [&](const Box& minf) {
            into(minf, "stbl", [&](const Box& stbl) {
                into(stbl, "stsd", [&](const Box& stsd) {
                    if (stsd.size < 8) return;  // version, flags and the count come first
                    EachBox(stsd.body + 8, stsd.size - 8, [&](const Box& entry) {
                        // A sound description: 8 bytes of every sample entry, then 20 of sound
                        // (QuickTime's version 1 adds 16 and version 2 36), then its boxes.
                        if (entry.size < 28) return;
                        const int version = (entry.body[8] << 8) | entry.body[9];
                        const size_t skip = version == 1 ? 44 : version == 2 ? 64 : 28;
                        // Checked again because the longer layouts need more than 28 bytes;
                        // otherwise the subtraction below would wrap.
                        if (entry.size < skip) return;
                        EachBox(entry.body + skip, entry.size - skip, [&](const Box& b) {
                            // The first box that parses wins; one too short to parse leaves the
                            // search open for a later one.
                            if (std::strcmp(b.type, "SA3D") == 0 && !found) found = ParseSa3d(b);
                        });
                    });
                });
            });
        });
    });
    return found;
}

}  // namespace

std::vector<std::optional<SpatialAudioBox>> ReadSpatialAudioBoxes(const std::string& path) {
    std::vector<std::optional<SpatialAudioBox>> tracks;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return tracks;
    // The top-level boxes up to the movie box.
    uint64_t at = 0;
    uint8_t head[16];
    while (std::fseek(file.get(), static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(head, 1, 8, file.get()) == 8) {
        uint64_t size = Be32(head);
        uint64_t header = 8;
        if (size == 1) {
            if (std::fread(head + 8, 1, 8, file.get()) != 8) return tracks;
            size = (uint64_t{Be32(head + 8)} << 32) | Be32(head + 12);
            header = 16;
        }
        if (size < header || size > (1ull << 62)) return tracks;
        if (std::memcmp(head + 4, "moov", 4) == 0) {
            // The size comes from the file, so it is bounded before memory is allocated for it.
            if (size - header > kMaxMovieBox) return tracks;
            std::vector<uint8_t> moov(static_cast<size_t>(size - header));
            if (std::fread(moov.data(), 1, moov.size(), file.get()) != moov.size()) return tracks;
            EachBox(moov.data(), moov.size(), [&](const Box& b) {
                // A track without the box still adds an empty entry, which keeps positions in step
                // with the file's tracks.
                if (std::strcmp(b.type, "trak") == 0) tracks.push_back(FromTrack(b));
            });
            return tracks;
        }
        at += size;
    }
    return tracks;
}

}  // namespace engine::video
