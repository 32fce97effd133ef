#pragma once
// The phone's accelerometer: the device acceleration in g, one sample per frame. At rest the
// phone lies in a viewer facing the user, so gravity reads (0, -1, 0).
//
// Contract IAccelerometer; the desktop stand-in (accelerometer_desktop.h) plays a real shake
// when the shake key or the script asks for one, the null one (accelerometer_null.h) has no
// sensor and reads rest. The static facade reads the current world's implementation.
#include <cstdint>
#include <memory>

#include "engine/core/transform.h"

namespace platform {

class IAccelerometer {
  public:
    virtual ~IAccelerometer() = default;
    // The sample of the current frame.
    virtual engine::Vec3 acceleration() = 0;
    // Starts a shake on the next frame (the desktop's shake key and script command).
    virtual void Shake() = 0;
    // Fixes the sample for tests and tools (a shake in progress is dropped).
    virtual void SetAcceleration(const engine::Vec3& g) = 0;
    virtual bool shaking() = 0;

    // The edition's implementation (defined by accelerometer_desktop.cpp).
    static std::unique_ptr<IAccelerometer> MakeDefault();
};

class Accelerometer {
  public:
    static constexpr engine::Vec3 kRest{0, -1, 0};
    // Offsets from rest, one per frame, along x (a sideways jerk and back).
    static constexpr int kBurstLength = 6;

    static engine::Vec3 acceleration();
    static void Shake();
    static void SetAcceleration(const engine::Vec3& g);
    static bool shaking();
};

}  // namespace platform
