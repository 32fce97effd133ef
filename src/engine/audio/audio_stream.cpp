/*
 * A ring of frames between a producer calling Write and a device calling MixInto, with _head and
 * _size guarded by one mutex. Write fills the slots after the buffered frames; MixInto adds from
 * _head onwards and frees what it took. Pause, volume and clock are atomics, so their accessors
 * need no lock.
 */
#include "engine/audio/audio_stream.h"

#include <algorithm>

namespace engine {

AudioStream::AudioStream(int sampleRate, int channels, size_t capacityFrames)
    : _rate(sampleRate),
      _channels(std::max(1, channels)),
      _ring(std::max<size_t>(1, capacityFrames) * static_cast<size_t>(std::max(1, channels))),
      _capacity(std::max<size_t>(1, capacityFrames)) {}

size_t AudioStream::Write(const float* samples, size_t frames) {
    std::lock_guard lock(_mutex);
    size_t n = std::min(frames, _capacity - _size);
    const size_t ch = static_cast<size_t>(_channels);
    for (size_t i = 0; i < n; ++i) {
        // With capacity 8, _head 6 and _size 1, the first new frame goes to slot 7 and the second
        // wraps to 0.
        size_t slot = (_head + _size + i) % _capacity;
        std::copy_n(samples + i * ch, ch, _ring.begin() + static_cast<ptrdiff_t>(slot * ch));
    }
    _size += n;
    return n;
}

size_t AudioStream::freeFrames() const {
    std::lock_guard lock(_mutex);
    return _capacity - _size;
}

size_t AudioStream::bufferedFrames() const {
    std::lock_guard lock(_mutex);
    return _size;
}

void AudioStream::Clear() {
    std::lock_guard lock(_mutex);
    _head = 0;
    _size = 0;
}

void AudioStream::MixInto(float* out, size_t frames) {
    if (_paused.load()) return;
    std::lock_guard lock(_mutex);
    const size_t ch = static_cast<size_t>(_channels);
    const float gain = _volume.load();
    size_t n = std::min(frames, _size);
    for (size_t i = 0; i < n; ++i) {
        const float* in = &_ring[((_head + i) % _capacity) * ch];
        for (size_t c = 0; c < ch; ++c) out[i * ch + c] += in[c] * gain;
    }
    _head = (_head + n) % _capacity;
    _size -= n;
    // Counts the frames asked for, not the n delivered: 512 asked with 100 buffered moves the
    // clock by 512.
    _played.fetch_add(static_cast<int64_t>(frames));
}

}  // namespace engine
