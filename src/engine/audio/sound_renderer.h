#pragma once
// Turns the frames a decoder wrote into an AudioStream into the device's own channels, on the
// device's thread as it mixes (so sound that follows the head answers within one device buffer,
// not after the half second the stream holds). An ambisonic movie track is rendered for the two
// ears this way (the movie module makes the renderer, since the library it uses is loaded with
// the module).
#include <cstddef>

#include "engine/audio/listener_head.h"

namespace engine {

class SoundRenderer {
  public:
    virtual ~SoundRenderer() = default;
    // Channels of each frame written to the stream.
    virtual int inputChannels() const = 0;
    // Channels of each frame rendered (the device's).
    virtual int outputChannels() const = 0;
    // Device thread: frames frames of input in, as many of output out (overwritten), heard with
    // the head turned so. Never allocates, locks or blocks. A renderer may hold a short fixed
    // delay of its own (one processing block).
    virtual void Render(const float* in, size_t frames, const HeadTurn& head, float* out) = 0;
    // Forgets the sound it holds (another file).
    virtual void Reset() = 0;
    // Frames of delay: output frame i is rendered from input frame i - delayFrames().
    virtual size_t delayFrames() const { return 0; }
    // False while it renders a simpler way than it will (its filters are still being made on a
    // thread of their own); any thread.
    virtual bool settled() const { return true; }
};

}  // namespace engine
