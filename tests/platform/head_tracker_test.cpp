#include "platform/head_tracker/head_tracker.h"

#include <gtest/gtest.h>

#include "platform/vr/vr_layer.h"
#include "support/test_support.h"

namespace {

// The tracker, the bridge and the head pose start from nothing in the fixture's new world.
class HeadTrackerTest : public sctest::WorldTest {};

TEST_F(HeadTrackerTest, PoseIsARowOrderRightHandedMatrixOfTheHeadPose) {
    float pose[16];
    EXPECT_FALSE(platform::NativeHeadTracker::GetHeadPose(pose).ok());
    platform::NativeHeadTracker::Start(1920, 1080, 400, 401);
    EXPECT_EQ(platform::NativeHeadTracker::startArgs().ydpi, 401);
    ASSERT_TRUE(platform::NativeHeadTracker::GetHeadPose(pose).ok());
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(pose[i], identity[i]);

    // Turning 90 degrees right in the scene (forward becomes +x): in right-handed axes (z towards
    // the viewer) the same turn takes the -z view direction to +x, so row 0, column 2 is -1.
    platform::HeadPose::SetYawPitch(90, 0);
    ASSERT_TRUE(platform::NativeHeadTracker::GetHeadPose(pose).ok());
    EXPECT_NEAR(pose[0 * 4 + 2], -1, 1e-5);
    EXPECT_NEAR(pose[2 * 4 + 0], 1, 1e-5);
    EXPECT_FLOAT_EQ(pose[15], 1);
}

TEST_F(HeadTrackerTest, JavaBridgeFindsOnlyTheActivityListener) {
    auto missing = platform::JavaBridge::FindClass("com.example.Missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("ClassNotFoundException"), std::string::npos);
    auto cls = platform::JavaBridge::FindClass(platform::JavaBridge::kActivityListener);
    ASSERT_TRUE(cls.ok());
    platform::JavaBridge::SetDisplayMetrics(720, 1280, 320, 321);
    auto v = cls.value().CallStaticFloatArray("getDisplayMetrics");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v.value(), (std::vector<float>{720, 1280, 320, 321}));
    EXPECT_FALSE(cls.value().CallStaticFloatArray("other").ok());
    cls.value().Release();
    EXPECT_FALSE(cls.value().CallStaticFloatArray("getDisplayMetrics").ok());
}

}  // namespace
