#pragma once
// The audio device of windowed runs: SDL audio, 48 kHz stereo, mixing every playing clip in the
// device's callback (resampled, mono clips on both sides). Play, Stop and SetVolume come from the
// main thread and take the device lock briefly.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine::gl {

class SdlAudioDevice : public AudioDevice {
  public:
    static constexpr int MAX_VOICES = 32;

    // Null with error filled when there is no sound output.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;

    void Play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool loop,
              float volume, bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void SetVolume(const AudioSource& source, float volume) override;
    // Stereo at the device's rate, two seconds deep.
    std::shared_ptr<AudioStream> OpenStream() override;
    int playingVoices() const;

  private:
    struct Voice {
        uint64_t source = 0;
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // in clip sample frames
        bool loop = false;
        bool oneShot = false;
        float volume = 1;
    };
    SdlAudioDevice() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);

    unsigned _device = 0;
    int _rate = 48000;
    std::vector<Voice> _voices;
    std::vector<std::weak_ptr<AudioStream>> _streams;
};

}  // namespace engine::gl
