#pragma once
// Where sources send their sound. The default NullAudioDevice plays nothing and records what was
// asked of it (tests and headless runs read it); a window front end installs a real device.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;
class AudioStream;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Starts the clip for this source; a source that was playing something else is replaced,
    // unless oneShot (which plays over it).
    virtual void Play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool loop,
                      float volume, bool oneShot) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    virtual void SetVolume(const AudioSource& /*source*/, float /*volume*/) {}
    // A stream that a decoder fills and the device plays until the last reference to it goes;
    // null when the device plays no sound (the caller then keeps time by the frame clock).
    virtual std::shared_ptr<AudioStream> OpenStream() { return nullptr; }

    static AudioDevice& Current();
    // Installs a device; null puts a fresh NullAudioDevice back.
    static void SetCurrent(std::unique_ptr<AudioDevice> device);
};

struct AudioPlayRecord {
    std::string clipName;
    double time = 0;  // frame clock when it started
    uint64_t sourceId = 0;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
};

class NullAudioDevice : public AudioDevice {
  public:
    void Play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool loop,
              float volume, bool oneShot) override;
    void Stop(const AudioSource& source) override;

    const std::vector<AudioPlayRecord>& plays() const { return _plays; }
    const std::vector<uint64_t>& stops() const { return _stops; }  // source ids
    void Clear() {
        _plays.clear();
        _stops.clear();
    }

    // The current device if it is a null device, else null.
    static NullAudioDevice* Current();

  private:
    std::vector<AudioPlayRecord> _plays;
    std::vector<uint64_t> _stops;
};

}  // namespace engine
