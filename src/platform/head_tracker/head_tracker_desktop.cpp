/*
 * Implements a head tracker for the desktop that needs no device: it hands out the scene's head
 * rotation as a 4x4 matrix and answers Java-style calls from stored values. Start only records its
 * arguments and opens the way for GetHeadPose, while the class and metrics calls work without it.
 */
#include "platform/head_tracker/head_tracker_desktop.h"

#include "engine/core/format.h"
#include "engine/core/transform.h"
#include "platform/vr/head_pose.h"

namespace platform {

std::unique_ptr<IHeadTracker> IHeadTracker::MakeDefault() {
    return std::make_unique<DesktopHeadTracker>();
}

void DesktopHeadTracker::Start(const HeadTrackerStartArgs& args) {
    _started = true;
    _args = args;
}

engine::Status DesktopHeadTracker::GetHeadPose(float pose[16]) {
    if (!_started) return engine::Status::Fail("the head tracker is not started");
    // Scene rotation R (left-handed) in right-handed axes is S R S with S = diag(1, 1, -1).
    const glm::mat3 r = glm::mat3_cast(HeadPose::rotation());
    const glm::mat3 s(1, 0, 0, 0, 1, 0, 0, 0, -1);
    // Entries with exactly one index on z change sign: a turn about y with sine 0.5 comes out with
    // -0.5, while a turn about z stays as it is.
    const glm::mat3 rh = s * r * s;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float v = (row == col) ? 1.0f : 0.0f;
            // The output goes row by row, so row 0, column 2 lands in pose[2]; the last row and
            // column stay identity, as the pose has no translation.
            if (row < 3 && col < 3) v = rh[col][row];  // glm is column-major
            pose[row * 4 + col] = v;
        }
    }
    return {};
}

engine::Status DesktopHeadTracker::FindClass(const std::string& name) {
    if (name != JavaBridge::kActivityListener)
        return engine::Status::Fail(engine::Fmt("java.lang.ClassNotFoundException: {0}", name));
    return {};
}

engine::Result<std::vector<float>> DesktopHeadTracker::CallStaticFloatArray(
    const std::string& className, const std::string& method) {
    if (className != JavaBridge::kActivityListener)
        return engine::Result<std::vector<float>>::Fail(
            "java.lang.IllegalStateException: released class");
    if (method != "getDisplayMetrics")
        return engine::Result<std::vector<float>>::Fail(
            engine::Fmt("java.lang.NoSuchMethodError: {0}", method));
    return std::vector<float>(_metrics, _metrics + 4);
}

void DesktopHeadTracker::SetDisplayMetrics(float side0, float side1, float density0,
                                           float density1) {
    _metrics[0] = side0;
    _metrics[1] = side1;
    _metrics[2] = density0;
    _metrics[3] = density1;
}

}  // namespace platform
