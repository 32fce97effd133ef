/*
 * Turns WAV data into clips of float samples. LoadWav checks the file's size and reads it,
 * LoadWavFromMemory walks the chunks and validates the format, Decode converts each sample, and
 * Create makes the clip. Input that fails a check yields null rather than an exception.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>

#include "engine/core/files.h"

namespace engine {
namespace {
// Assembling the bytes one by one reads little-endian values on any host and at any alignment.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

float Decode(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return f != f ? 0.0f : f;  // NaN reads as silence
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the shift back by 8 copies the
            // sign: FF FF FF becomes -1, not 16777215.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                             static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24) >>
                        8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}
}  // namespace

// Returns null for a rate or channel count below 1, or when the samples don't make whole frames.
// An empty sample list is accepted.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples) {
    if (frequency <= 0 || channels <= 0 || samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_frequency = frequency;
    clip->_channels = channels;
    clip->_data = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    int64_t size = files::FileSize(path);
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size < 12 || size > kMaxFileBytes) return nullptr;
    auto bytes = files::ReadBytes(path);
    if (!bytes) return nullptr;
    return LoadWavFromMemory(bytes.value(), files::FileNameWithoutExtension(path));
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::span<const uint8_t> b,
                                                        std::string name) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Each chunk has an 8-byte header: a four-character id and the length of its body. Ids other
    // than the two handled here are skipped.
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        size_t len = U32(chunk + 4);
        size_t avail = b.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || len > avail) return nullptr;
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            if (format == kFormatExtensible) {
                if (len < 40) return nullptr;
                format = U16(chunk + 8 + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(len, avail);  // a truncated file keeps what it has
            // The walk ends at the first data chunk, so the format chunk has to come before it.
            break;
        }
        if (len > avail) return nullptr;
        // A 5-byte chunk advances by 8 + 5 + 1 = 14.
        pos += 8 + len + (len & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !data) return nullptr;
    const bool isFloat = format == kFormatFloat;
    if (format != kFormatPcm && !isFloat) return nullptr;
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return nullptr;
    if (channels < 1 || channels > 8 || rate < 1 || rate > 384000) return nullptr;
    const size_t bytesPerSample = bits / 8u;
    // 16-bit stereo must give 2 * 2 = 4. Bits and channels were checked above, so this also rules
    // out a division by zero below.
    if (blockAlign != bytesPerSample * channels) return nullptr;
    // The division drops an incomplete last frame: 10 bytes of 4-byte frames give 2 frames.
    const size_t frames = dataSize / blockAlign;
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Decode(data + i * bytesPerSample, bits, isFloat);
    return Create(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

}  // namespace engine
