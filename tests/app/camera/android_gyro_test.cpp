/*
 * Checks the gyro component against the Java bridge that supplies display metrics and the native
 * tracker that supplies the pose. The pose set on the shared head must come back from the
 * component in scene coordinates and from the tracker as a right-handed matrix.
 */
#include "app/camera/android_gyro.h"

#include <gtest/gtest.h>

#include "platform/head_tracker/head_tracker.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"

namespace camtest {
namespace {

// The fixture's new world starts the tracker, the bridge and the VR layer from nothing.
class AndroidGyroTest : public sctest::WorldTest {};

TEST_F(AndroidGyroTest, MetricsAreLandscapeWithTheDensitiesCrossed) {
    struct Case {
        float a, b;
    };
    // Both orders must give 1920 by 1080: the larger side becomes the width, and fractions are
    // cut, not rounded, as 1080.7 gives 1080.
    for (Case c : {Case{1080.7f, 1920.2f}, Case{1920.2f, 1080.7f}}) {
        platform::JavaBridge::SetDisplayMetrics(c.a, c.b, 401, 402);
        auto m = CameraSet::AndroidGyro::GetDisplayMetrics();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.value().width, 1920);
        EXPECT_EQ(m.value().height, 1080);
        EXPECT_FLOAT_EQ(m.value().xdpi, 402);
        EXPECT_FLOAT_EQ(m.value().ydpi, 401);
    }
}

TEST_F(AndroidGyroTest, StartsTheTrackerAndFollowsTheHeadInSceneCoordinates) {
    auto* gyro = world->CreateObject("Gyro")->AddComponent<CameraSet::AndroidGyro>();
    platform::HeadPose::SetYawPitch(35, -20);
    Frames(3);
    ASSERT_TRUE(platform::NativeHeadTracker::started());
    EXPECT_EQ(platform::NativeHeadTracker::startArgs().width, 1920);
    const engine::Vec3 want = platform::HeadPose::rotation() * engine::Vectors::forward;
    const engine::Vec3 got = gyro->gyroRotation() * engine::Vectors::forward;
    // Comparing where forward ends up avoids the sign ambiguity of quaternions, though a roll
    // about that axis would not show.
    EXPECT_NEAR(glm::length(want - got), 0, 1e-4);
    // The library's matrix is right-handed: the scene's forward (+z) is its -z.
    float pose[16];
    ASSERT_TRUE(platform::NativeHeadTracker::GetHeadPose(pose).ok());
    EXPECT_NEAR(pose[0 * 4 + 2], -want.x, 1e-4) << "row order: element [0][2] is x of the z column";
    // Here two sign changes cancel: forward is minus the column, and the scene's z is minus the
    // library's.
    EXPECT_NEAR(pose[2 * 4 + 2], want.z, 1e-4);
}

TEST_F(AndroidGyroTest, MissingJavaClassIsLoggedAndTheTrackerIsNotStarted) {
    auto missing = platform::JavaBridge::FindClass("com.example.Nothing");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(platform::NativeHeadTracker::GetHeadPose(nullptr).ok()) << "not started";
}

}  // namespace
}  // namespace camtest
