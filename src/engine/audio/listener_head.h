#pragma once
// Which way the listener's head points, for sound that turns with it (an ambisonic movie track):
// the main thread sets it every frame, the audio device's thread reads it while it mixes. Both
// without a lock or an allocation: the turn is packed into one lock-free atomic word.
#include <cstdint>

namespace engine {

// A unit quaternion in the engine's frame (x right, y up, z ahead), turning the head's own
// directions into the movie's: the turn of the head relative to the picture around it.
struct HeadTurn {
    float w = 1, x = 0, y = 0, z = 0;
};

void SetListenerHead(const HeadTurn& turn);
// The latest turn set (straight ahead before any); accurate to about 3e-5 per component.
HeadTurn ListenerHead();

}  // namespace engine
