#pragma once
// An accelerometer that is not there: it reads rest, or what a test fixed, and ignores shakes.
#include "platform/accelerometer/accelerometer.h"

namespace platform {

class NullAccelerometer : public IAccelerometer {
  public:
    engine::Vec3 acceleration() override { return _value; }
    void Shake() override {}
    void SetAcceleration(const engine::Vec3& g) override { _value = g; }
    bool shaking() override { return false; }

  private:
    engine::Vec3 _value = Accelerometer::kRest;
};

}  // namespace platform
