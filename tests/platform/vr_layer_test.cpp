/*
 * Checks that stereo and eye scale reach the engine's display and a listener, and that the eye's
 * rotation comes from the head pose. The setters act at once, so results are read back without
 * stepping a frame. The listener is installed before the setters so that it hears them.
 */
#include "platform/vr/vr_layer.h"

#include <gtest/gtest.h>

#include "engine/vr/vr_display.h"
#include "support/test_support.h"

namespace {

class VrLayerTest : public sctest::WorldTest {};

TEST_F(VrLayerTest, StereoAndEyeScaleDriveTheRenderOutput) {
    std::vector<std::pair<bool, float>> seen;
    platform::VrLayer::SetOutputListener([&](bool s, float k) { seen.emplace_back(s, k); });
    platform::VrLayer::SetStereo(true);
    platform::VrLayer::SetEyeTextureScale(2);
    EXPECT_TRUE(engine::VrDisplay::stereo());
    EXPECT_FLOAT_EQ(engine::VrDisplay::eyeTextureScale(), 2);
    platform::VrLayer::SetEyeTextureScale(0);  // ignored
    EXPECT_FLOAT_EQ(platform::VrLayer::eyeTextureScale(), 2);
    platform::VrLayer::SetStereo(false);
    EXPECT_FALSE(engine::VrDisplay::stereo());
    ASSERT_EQ(seen.size(), 4u);
    // The last entry still carries scale 2, so the refused 0 was not passed on.
    EXPECT_EQ(seen.back(), std::make_pair(false, 2.0f));
}

TEST_F(VrLayerTest, LoadingTheViewerIsRecordedAndTheEyeFollowsTheHeadPose) {
    platform::VrLayer::LoadDevice("cardboard");
    EXPECT_EQ(platform::VrLayer::loadedDevices(), std::vector<std::string>{"cardboard"});
    EXPECT_TRUE(log.ContainsPart("cardboard"));
    platform::HeadPose::SetYawPitch(90, 0);
    const engine::Vec3 f = platform::VrLayer::CenterEyeRotation() * engine::Vectors::forward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    platform::HeadPose::SetYawPitch(0, 30);  // positive pitch looks down
    // Looking down by 30 degrees gives y = -sin 30 = -0.5, which is below the bound.
    EXPECT_LT((platform::VrLayer::CenterEyeRotation() * engine::Vectors::forward).y, -0.4f);
    platform::HeadPose::SetYawPitch(-40, 120);
    EXPECT_FLOAT_EQ(platform::HeadPose::pitch(), 90) << "the head does not turn over";
    // Euler takes pitch first and yaw second.
    platform::HeadPose::SetRotation(engine::Euler(10, 20, 0));
    EXPECT_NEAR(platform::HeadPose::yaw(), 20, 1e-3);
    EXPECT_NEAR(platform::HeadPose::pitch(), 10, 1e-3);
}

}  // namespace
