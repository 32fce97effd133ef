#include "platform/accelerometer/accelerometer.h"

#include "engine/core/world.h"

namespace platform {
namespace {

// Changes of -2.5, -2.5, +2.5, +2.5 g along x: the first two point the same way.
constexpr float BURST_X[Accelerometer::BURST_LENGTH] = {2.5f, 5.0f, 2.5f, 0.0f, 0.0f, 0.0f};

struct State {
    engine::Vec3 value = Accelerometer::REST;
    int burstIndex = -1;     // next burst sample, -1 when none
    int64_t lastFrame = -1;  // frame whose sample value holds
};

State& S() {
    static State s;
    return s;
}

int64_t FrameNow() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->frameCount() : 0;
}

void Advance() {
    State& s = S();
    const int64_t frame = FrameNow();
    if (frame == s.lastFrame) return;
    s.lastFrame = frame;
    if (s.burstIndex < 0) return;
    s.value = Accelerometer::REST + engine::Vec3(BURST_X[s.burstIndex], 0, 0);
    if (++s.burstIndex >= Accelerometer::BURST_LENGTH) {
        s.burstIndex = -1;
        s.value = Accelerometer::REST;
    }
}

}  // namespace

engine::Vec3 Accelerometer::acceleration() {
    Advance();
    return S().value;
}

void Accelerometer::Shake() {
    State& s = S();
    s.lastFrame = FrameNow();  // the burst begins with the next frame's sample
    s.burstIndex = 0;
}

void Accelerometer::SetAcceleration(const engine::Vec3& g) {
    State& s = S();
    s.burstIndex = -1;
    s.value = g;
    s.lastFrame = FrameNow();
}

bool Accelerometer::shaking() {
    return S().burstIndex >= 0;
}

void Accelerometer::Reset() {
    S() = State{};
}

}  // namespace platform
