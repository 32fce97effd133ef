#pragma once
// Desktop stand-in of the accelerometer: at rest until a shake is asked for, then a burst of
// samples whose frame-to-frame changes exceed 2 g and point the same way, so the rig's own shake
// test detects it. The world's frame clock advances the burst.
#include "platform/accelerometer/accelerometer.h"

namespace platform {

class DesktopAccelerometer : public IAccelerometer {
  public:
    engine::Vec3 acceleration() override;
    void Shake() override;
    void SetAcceleration(const engine::Vec3& g) override;
    bool shaking() override;

  private:
    void Advance();

    engine::Vec3 _value = Accelerometer::kRest;
    int _burstIndex = -1;     // next burst sample, -1 when none
    int64_t _lastFrame = -1;  // frame whose sample _value holds
};

}  // namespace platform
