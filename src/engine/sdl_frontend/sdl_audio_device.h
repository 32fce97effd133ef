#pragma once
// The audio device of windowed runs: SDL audio, 48 kHz stereo, mixing every playing clip in the
// device's callback (resampled, mono clips on both sides). Play, Stop and SetVolume come from the
// main thread and take the device lock briefly.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
  public:
    static constexpr int kMaxVoices = 32;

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

// Opens the device on a thread of its own, so the window's first frame does not wait for the
// sound system (a failing open can take a tenth of a second while it tries every backend).
// Until the device is ready, sounds go to the device that is current (the recording one).
class SdlAudioOpener {
  public:
    SdlAudioOpener() = default;
    ~SdlAudioOpener();  // waits for an open still under way
    SdlAudioOpener(const SdlAudioOpener&) = delete;
    SdlAudioOpener& operator=(const SdlAudioOpener&) = delete;

    void Start();
    // True once, on the first call after the open has finished: device is the opened device,
    // or null with error saying why there is no sound.
    bool Poll(std::unique_ptr<SdlAudioDevice>& device, std::string& error);
    bool pending() const { return _thread.joinable(); }
    // For a process about to end: an open still under way (a failing ALSA probe can take a
    // tenth of a second) is left to finish on its own instead of being waited for, and what it
    // opens is never closed. Nothing may open sound again in this process afterwards.
    void AbandonForExit();

  private:
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> abandoned{false};
        std::unique_ptr<SdlAudioDevice> device;
        std::string error;
    };
    std::thread _thread;
    std::shared_ptr<State> _state;
};

}  // namespace engine::sdl
