/*
 * Forwards each static call to the IAccelerometer that Service returns, looked up anew every time,
 * so no reference or sample is held here between calls.
 */
#include "platform/accelerometer/accelerometer.h"

#include "platform/platform_service.h"

namespace platform {

engine::Vec3 Accelerometer::acceleration() {
    return Service<IAccelerometer>().acceleration();
}

void Accelerometer::Shake() {
    Service<IAccelerometer>().Shake();
}

void Accelerometer::SetAcceleration(const engine::Vec3& g) {
    Service<IAccelerometer>().SetAcceleration(g);
}

bool Accelerometer::shaking() {
    return Service<IAccelerometer>().shaking();
}

}  // namespace platform
