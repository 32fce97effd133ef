#pragma once
// Plays a clip through the current AudioDevice. isPlaying() holds from Play until the clip's
// length has passed on the frame clock (for ever when looping), or until Stop. Disabling or
// destroying the source stops it.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioSource();

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;  // plays when enabled
    bool mute = false;

    float volume() const { return _volume; }
    void setVolume(float v);

    void Play();
    void Stop();
    // Plays the clip once over whatever plays (does not replace clip).
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the clip (wrapped when looping); 0 when stopped.
    float time() const;
    // Identifies this source to the device.
    uint64_t id() const { return _id; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    double Now() const;

    uint64_t _id;
    float _volume = 1;
    bool _playing = false;
    double _startTime = 0;
    double _oneShotEnd = -1;
};

}  // namespace engine
