#include "engine/audio/audio_stream.h"

#include <algorithm>

#include "engine/audio/listener_head.h"

namespace engine {

AudioStream::AudioStream(int sampleRate, int channels, size_t capacityFrames)
    : _rate(sampleRate),
      _channels(std::max(1, channels)),
      _ring(std::max<size_t>(1, capacityFrames) * static_cast<size_t>(std::max(1, channels))),
      _inChannels(std::max(1, channels)),
      _capacity(std::max<size_t>(1, capacityFrames)) {}

namespace {
// Frames the renderer takes at a time while mixing.
constexpr size_t kRenderChunk = 512;
}  // namespace

void AudioStream::SetRenderer(std::shared_ptr<SoundRenderer> renderer) {
    if (renderer && renderer->outputChannels() != _channels) renderer.reset();
    // Only the producer changes the renderer, so it may look without the lock.
    if (!renderer && !_renderer) return;
    const int in = renderer ? std::max(1, renderer->inputChannels()) : _channels;
    std::vector<float> ring(_capacity * static_cast<size_t>(in));
    std::vector<float> renderIn(renderer ? kRenderChunk * static_cast<size_t>(in) : 0);
    std::vector<float> renderOut(renderer ? kRenderChunk * static_cast<size_t>(_channels) : 0);
    if (renderer) renderer->Reset();
    std::lock_guard lock(_mutex);
    // The old buffers and renderer go when these locals do, after the lock.
    _ring.swap(ring);
    _renderIn.swap(renderIn);
    _renderOut.swap(renderOut);
    _renderer.swap(renderer);
    _inChannels.store(in);
    _head = 0;
    _size = 0;
    _fadeOut = _fadeOutTotal = 0;
}

void AudioStream::setVolume(float v) {
    _volume.store(v);
}

size_t AudioStream::Write(const float* samples, size_t frames) {
    std::lock_guard lock(_mutex);
    size_t n = std::min(frames, _capacity - _size);
    const auto ch = static_cast<size_t>(_inChannels.load());
    for (size_t i = 0; i < n; ++i) {
        size_t slot = (_head + _size + i) % _capacity;
        std::copy_n(samples + i * ch, ch, _ring.begin() + static_cast<ptrdiff_t>(slot * ch));
    }
    _size += n;
    return n;
}

bool AudioStream::rendererSettled() const {
    std::lock_guard lock(_mutex);
    return !_renderer || _renderer->settled();
}

size_t AudioStream::freeFrames() const {
    std::lock_guard lock(_mutex);
    return _capacity - _size;
}

size_t AudioStream::bufferedFrames() const {
    std::lock_guard lock(_mutex);
    return _size;
}

size_t AudioStream::rampFrames() const {
    return static_cast<size_t>(std::max(1, _rate / 200));
}

void AudioStream::Clear() {
    std::lock_guard lock(_mutex);
    // The sound is not cut off where it stands: the next few milliseconds of it fade out, and
    // what is written next fades in after them.
    const size_t tail = std::min(_size, rampFrames());
    _size = tail;
    _fadeOutTotal = _fadeOut = tail;
    if (_renderer && _renderer->delayFrames() > 0) {
        // A renderer still holds its delay's worth of the old sound, which comes out first:
        // that fades out, and nothing more of the old sound is written to it.
        _size = 0;
        _fadeOutTotal = _fadeOut = _renderer->delayFrames();
    }
    _fadeInTotal = _fadeIn = rampFrames();
}

void AudioStream::MixInto(float* out, size_t frames) {
    if (_paused.load()) return;
    std::lock_guard lock(_mutex);
    const auto ch = static_cast<size_t>(_channels);
    const auto inCh = static_cast<size_t>(_inChannels.load());
    const float target = _volume.load();
    // A change of volume (mute) glides over the same few milliseconds instead of stepping.
    const float glide = 1.0f / static_cast<float>(rampFrames());
    if (!_gainSet) {
        _gain = target;
        _gainSet = true;
    }
    const HeadTurn head = _renderer ? ListenerHead() : HeadTurn{};
    const size_t n = std::min(frames, _size);
    size_t done = 0;
    while (done < n) {
        // The frames come straight from the ring, or rendered a chunk at a time.
        const size_t m = _renderer ? std::min(kRenderChunk, n - done) : n - done;
        if (_renderer) {
            for (size_t i = 0; i < m; ++i) {
                const float* in = &_ring[((_head + done + i) % _capacity) * inCh];
                std::copy_n(in, inCh, _renderIn.begin() + static_cast<ptrdiff_t>(i * inCh));
            }
            _renderer->Render(_renderIn.data(), m, head, _renderOut.data());
        }
        for (size_t i = 0; i < m; ++i) {
            if (_gain < target) _gain = std::min(target, _gain + glide);
            if (_gain > target) _gain = std::max(target, _gain - glide);
            float fade = 1;
            if (_fadeOut > 0) {
                fade = static_cast<float>(_fadeOut) / static_cast<float>(_fadeOutTotal + 1);
                --_fadeOut;
            } else if (_fadeIn > 0) {
                fade = 1.0f - static_cast<float>(_fadeIn) / static_cast<float>(_fadeInTotal + 1);
                --_fadeIn;
            }
            const float* in =
                _renderer ? &_renderOut[i * ch] : &_ring[((_head + done + i) % _capacity) * ch];
            float* to = out + (done + i) * ch;
            for (size_t c = 0; c < ch; ++c) to[c] += in[c] * _gain * fade;
        }
        done += m;
    }
    _head = (_head + n) % _capacity;
    _size -= n;
    _played.fetch_add(static_cast<int64_t>(frames));
}

}  // namespace engine
