/*
 * Plays a scripted shake as accelerometer samples, stepped by reads: acceleration() moves the
 * burst on at most once per world frame, while Shake starts it and SetAcceleration drops it.
 */
#include "platform/accelerometer/accelerometer_desktop.h"

#include "engine/core/world.h"

namespace platform {
namespace {

// Changes of -2.5, -2.5, +2.5, +2.5 g along x: the first two point the same way.
constexpr float kBurstX[Accelerometer::kBurstLength] = {2.5f, 5.0f, 2.5f, 0.0f, 0.0f, 0.0f};

// Without a world every read counts as frame 0, so a burst started then stays put.
int64_t FrameNow() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->frameCount() : 0;
}

}  // namespace

std::unique_ptr<IAccelerometer> IAccelerometer::MakeDefault() {
    return std::make_unique<DesktopAccelerometer>();
}

void DesktopAccelerometer::Advance() {
    const int64_t frame = FrameNow();
    // Repeated reads in one frame return the same sample; frames nobody reads skip no burst
    // entries.
    if (frame == _lastFrame) return;
    _lastFrame = frame;
    if (_burstIndex < 0) return;
    _value = Accelerometer::kRest + engine::Vec3(kBurstX[_burstIndex], 0, 0);
    // After the sixth sample the index goes from 5 to 6, ending the burst.
    if (++_burstIndex >= Accelerometer::kBurstLength) {
        _burstIndex = -1;
        _value = Accelerometer::kRest;
    }
}

engine::Vec3 DesktopAccelerometer::acceleration() {
    Advance();
    return _value;
}

void DesktopAccelerometer::Shake() {
    _lastFrame = FrameNow();  // the burst begins with the next frame's sample
    _burstIndex = 0;
}

void DesktopAccelerometer::SetAcceleration(const engine::Vec3& g) {
    _burstIndex = -1;
    _value = g;
    _lastFrame = FrameNow();
}

bool DesktopAccelerometer::shaking() {
    return _burstIndex >= 0;
}

}  // namespace platform
