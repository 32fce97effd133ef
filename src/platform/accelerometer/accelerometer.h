#pragma once
// Desktop stand-in of the phone's accelerometer: the device acceleration in g, one sample per
// frame. At rest the phone lies in a viewer facing the user, so gravity reads (0, -1, 0).
// Shake() plays a real shake: a burst of samples whose frame-to-frame changes exceed 2 g and
// point the same way, so the rig's own shake test detects it.
#include <cstdint>

#include "engine/core/transform.h"

namespace platform {

class Accelerometer {
  public:
    static constexpr engine::Vec3 REST{0, -1, 0};
    // Offsets from rest, one per frame, along x (a sideways jerk and back).
    static constexpr int BURST_LENGTH = 6;

    // The sample of the current frame (the world's frame clock advances the burst).
    static engine::Vec3 acceleration();
    // Starts a shake on the next frame.
    static void Shake();
    // Fixes the sample for tests and tools (the burst, if any, is dropped).
    static void SetAcceleration(const engine::Vec3& g);
    static bool shaking();
    static void Reset();
};

}  // namespace platform
