#pragma once
// Decoded sound: interleaved float samples (-1..1) at a sample rate. WAV files with 8, 16, 24 or
// 32-bit integer PCM or 32-bit float samples load; anything else, or a damaged file, gives null.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Files larger than this are refused before they are read.
    static constexpr int64_t kMaxFileBytes = 256ll * 1024 * 1024;

    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    static std::shared_ptr<AudioClip> LoadWavFromMemory(std::span<const uint8_t> bytes,
                                                        std::string name);
    // A clip from samples already decoded (interleaved); null for an empty or malformed shape.
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples);

    const std::string& name() const { return _name; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    // Sample frames (one sample per channel each).
    int64_t samples() const {
        return _channels > 0 ? static_cast<int64_t>(_data.size()) / _channels : 0;
    }
    double length() const {
        return _frequency > 0 ? static_cast<double>(samples()) / _frequency : 0;
    }
    const std::vector<float>& data() const { return _data; }

  private:
    std::string _name;
    int _frequency = 0;
    int _channels = 0;
    std::vector<float> _data;
};

}  // namespace engine
