/*
 * Reads the screen's size and density through a Java class, starts the native head tracker with
 * them and then turns its head matrix into a left-handed pose at every fixed step. Start has to
 * succeed first: until then FixedUpdate does nothing and the rotation stays at identity. Each poll
 * passes from the flat headData to headView by row and column, then to headPose, and last to the
 * published rotation.
 */
#include "app/camera/android_gyro.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "platform/head_tracker/head_tracker.h"

namespace CameraSet {

void MutablePose3D::SetRightHanded(const std::array<std::array<float, 4>, 4>& m) {
    // Flipping z on both sides (S M S, S = diag(1, 1, -1)) turns right-handed into left-handed.
    glm::mat3 r(1.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float v = m[static_cast<size_t>(row)][static_cast<size_t>(col)];
            // Only elements with exactly one index on z change sign; the z-z element would flip
            // twice and so stays. The translation's z flips once: (1, 2, 3) becomes (1, 2, -3).
            if ((row == 2) != (col == 2)) v = -v;
            r[col][row] = v;  // glm is column-major
        }
    }
    position = engine::Vec3(m[0][3], m[1][3], -m[2][3]);
    orientation = glm::normalize(glm::quat_cast(r));
}

engine::Result<AndroidGyro::DisplayMetrics> AndroidGyro::GetDisplayMetrics() {
    const std::string name = platform::JavaBridge::kActivityListener;
    auto found = platform::JavaBridge::FindClass(name);
    if (!found) {
        const std::string text =
            engine::Fmt("Exception getting class {0}: {1}", name, found.error());
        engine::Log::Error(text);
        return engine::Result<DisplayMetrics>::Fail(text);
    }
    platform::JavaClass cls = std::move(found.value());
    auto values = cls.CallStaticFloatArray("getDisplayMetrics");
    // Released before the result is checked, so the failing path lets go of the class too.
    cls.Release();
    if (!values) return engine::Result<DisplayMetrics>::Fail(values.error());
    const std::vector<float>& v = values.value();
    if (v.size() < 4)
        return engine::Result<DisplayMetrics>::Fail(
            "getDisplayMetrics returned fewer than four values");
    DisplayMetrics metrics;
    // A portrait report of 1080 by 2400 becomes 2400 by 1080.
    metrics.width = static_cast<int>(std::max(v[0], v[1]));
    metrics.height = static_cast<int>(std::min(v[0], v[1]));
    metrics.xdpi = v[3];
    metrics.ydpi = v[2];
    return metrics;
}

void AndroidGyro::Start() {
    auto metrics = GetDisplayMetrics();
    if (!metrics) {
        // Start-up of the component stops here; the failure is the caller's to see.
        engine::Log::Error(engine::Fmt("AndroidGyro: {0}", metrics.error()));
        return;
    }
    const DisplayMetrics& m = metrics.value();
    platform::NativeHeadTracker::Start(m.width, m.height, m.xdpi, m.ydpi);
    // Set only after the tracker was started; it is what lets FixedUpdate poll.
    _started = true;
}

void AndroidGyro::FixedUpdate() {
    if (!_started) return;
    engine::Status pose = platform::NativeHeadTracker::GetHeadPose(headData);
    if (!pose.ok()) {
        engine::Log::Error(engine::Fmt("AndroidGyro: {0}", pose.error()));
        // A failed poll leaves the last good pose and rotation in place.
        return;
    }
    for (size_t row = 0; row < 4; ++row) {
        // headData is read row by row, so the translation comes from elements 3, 7 and 11.
        for (size_t col = 0; col < 4; ++col) headView[row][col] = headData[row * 4 + col];
    }
    headPose.SetRightHanded(headView);
    _gyroRotation = headPose.orientation;
}

}  // namespace CameraSet
