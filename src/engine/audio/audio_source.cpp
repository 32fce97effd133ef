/*
 * Turns play requests into calls on the current AudioDevice and works out by the world's clock
 * whether a sound still runs, as the device is not asked. The clip's state is _playing and
 * _startTime; one-shots share a single end time. The enable and disable hooks go through Play and
 * Stop.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

AudioSource::AudioSource() : _id(g_nextId++) {}

double AudioSource::Now() const {
    return world().time();
}

void AudioSource::setVolume(float v) {
    _volume = std::clamp(v, 0.0f, 1.0f);
    if (_playing) AudioDevice::Current().SetVolume(*this, mute ? 0.0f : _volume);
}

void AudioSource::Play() {
    if (!clip) return;
    if (_playing) AudioDevice::Current().Stop(*this);
    _playing = true;
    _startTime = Now();
    AudioDevice::Current().Play(*this, clip, loop, mute ? 0.0f : _volume, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    // Overlapping one-shots keep the latest end: 2 s started at 10 and 0.5 s started at 11 give
    // 12.
    _oneShotEnd = std::max(_oneShotEnd, Now() + oneShot->length());
    AudioDevice::Current().Play(*this, oneShot, false,
                                mute ? 0.0f : _volume * std::clamp(volumeScale, 0.0f, 1.0f), true);
}

void AudioSource::Stop() {
    // Asked before the fields it reads are cleared; a sound that has already run out sends the
    // device no Stop.
    bool wasPlaying = isPlaying();
    _playing = false;
    _oneShotEnd = -1;
    if (wasPlaying) AudioDevice::Current().Stop(*this);
}

bool AudioSource::isPlaying() const {
    const double now = Now();
    if (_oneShotEnd > now) return true;
    if (!_playing || !clip) return false;
    return loop || now - _startTime < clip->length();
}

float AudioSource::time() const {
    if (!_playing || !clip || !isPlaying()) return 0;
    double t = Now() - _startTime;
    double len = clip->length();
    // 2.5 s into a 1 s loop gives 0.5; the length test keeps a zero divisor from making NaN.
    if (loop && len > 0) t = std::fmod(t, len);
    return static_cast<float>(t);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
