#include "platform/head_tracker/head_tracker.h"

#include "engine/core/format.h"
#include "engine/core/transform.h"
#include "engine/core/world_services.h"
#include "platform/vr/vr_layer.h"

namespace platform {
namespace {

struct TrackerState {
    bool started = false;
    NativeHeadTracker::StartArgs args;
};

struct DisplayState {
    // A landscape phone screen, reported portrait first as the listener does.
    float values[4] = {1080, 1920, 420.0f, 421.0f};
};

// Both are kept by the current world.
TrackerState& Tracker() {
    return engine::CurrentService<TrackerState>();
}

DisplayState& Display() {
    return engine::CurrentService<DisplayState>();
}

}  // namespace

void NativeHeadTracker::Start(int width, int height, float xdpi, float ydpi) {
    Tracker().started = true;
    Tracker().args = StartArgs{width, height, xdpi, ydpi};
}

engine::Status NativeHeadTracker::GetHeadPose(float pose[16]) {
    if (!Tracker().started) return engine::Status::Fail("the head tracker is not started");
    // Scene rotation R (left-handed) in right-handed axes is S R S with S = diag(1, 1, -1).
    const glm::mat3 r = glm::mat3_cast(HeadPose::rotation());
    const glm::mat3 s(1, 0, 0, 0, 1, 0, 0, 0, -1);
    const glm::mat3 rh = s * r * s;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float v = (row == col) ? 1.0f : 0.0f;
            if (row < 3 && col < 3) v = rh[col][row];  // glm is column-major
            pose[row * 4 + col] = v;
        }
    }
    return {};
}

bool NativeHeadTracker::started() {
    return Tracker().started;
}

NativeHeadTracker::StartArgs NativeHeadTracker::startArgs() {
    return Tracker().args;
}

void NativeHeadTracker::Reset() {
    Tracker() = TrackerState{};
}

engine::Result<std::vector<float>> JavaClass::CallStaticFloatArray(const std::string& method) const {
    if (_name != JavaBridge::ACTIVITY_LISTENER)
        return engine::Result<std::vector<float>>::Fail("java.lang.IllegalStateException: released class");
    if (method != "getDisplayMetrics")
        return engine::Result<std::vector<float>>::Fail(
            engine::Fmt("java.lang.NoSuchMethodError: {0}", method));
    const DisplayState& d = Display();
    return std::vector<float>(d.values, d.values + 4);
}

engine::Result<JavaClass> JavaBridge::FindClass(const std::string& name) {
    if (name != ACTIVITY_LISTENER)
        return engine::Result<JavaClass>::Fail(engine::Fmt("java.lang.ClassNotFoundException: {0}", name));
    return JavaClass(name);
}

void JavaBridge::SetDisplayMetrics(float side0, float side1, float density0, float density1) {
    Display() = DisplayState{{side0, side1, density0, density1}};
}

void JavaBridge::Reset() {
    Display() = DisplayState{};
}

}  // namespace platform
