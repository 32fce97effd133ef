#pragma once
// Sound that a producer thread (a movie decoder) fills and the audio device drains: interleaved
// float samples at the device's rate and channel count. The device counts every frame of time it
// played for the stream, silence included when the producer fell behind, so framesPlayed() is a
// clock that never stops while the stream plays (a movie's pictures follow it).
//
// A stream may carry other channels than the device's (an ambisonic track): a SoundRenderer then
// turns them into the device's as the device mixes, with the listener's head of that moment.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/sound_renderer.h"

namespace engine {

class AudioStream {
  public:
    AudioStream(int sampleRate, int channels, size_t capacityFrames);

    int sampleRate() const { return _rate; }
    int channels() const { return _channels; }

    // Producer, before it writes a file's sound: what the frames written from now on are, the
    // renderer's input (null: the stream's own channels). Drops what is buffered; allocates
    // (here, never while mixing).
    void SetRenderer(std::shared_ptr<SoundRenderer> renderer);
    // Channels of each frame Write takes.
    int inputChannels() const { return _inChannels.load(); }
    // False while the renderer renders a simpler way than it will (SoundRenderer::settled).
    bool rendererSettled() const;

    // Producer: copies up to frames frames (of inputChannels()) in; returns how many fitted.
    size_t Write(const float* samples, size_t frames);
    size_t freeFrames() const;
    size_t bufferedFrames() const;
    // Drops what is buffered (a seek) but for a few milliseconds that fade out, after which the
    // next sound written fades in, so the jump makes no click; the clock goes on from where it is.
    void Clear();

    // While paused the device takes nothing and the clock stands still.
    void setPaused(bool paused) { _paused.store(paused); }
    bool paused() const { return _paused.load(); }
    // Changes glide over a few milliseconds, so muting makes no click.
    void setVolume(float v);
    float volume() const { return _volume.load(); }

    // Device thread: adds up to frames frames into out (frames x channels floats) and advances
    // the clock by frames unless paused.
    void MixInto(float* out, size_t frames);
    int64_t framesPlayed() const { return _played.load(); }

  private:
    const int _rate;
    const int _channels;
    mutable std::mutex _mutex;
    std::vector<float> _ring;
    std::atomic<int> _inChannels;
    std::shared_ptr<SoundRenderer> _renderer;
    std::vector<float> _renderIn, _renderOut;  // one chunk of the renderer's input and output
    size_t _capacity;                          // in frames
    size_t _head = 0;                          // next frame to read
    size_t _size = 0;                          // frames buffered
    std::atomic<bool> _paused{false};
    std::atomic<float> _volume{1};
    std::atomic<int64_t> _played{0};
    // The fades around a Clear and the gliding gain (under the mutex, on the device thread).
    size_t rampFrames() const;
    size_t _fadeOut = 0, _fadeOutTotal = 0, _fadeIn = 0, _fadeInTotal = 0;
    float _gain = 1;
    bool _gainSet = false;
};

}  // namespace engine
