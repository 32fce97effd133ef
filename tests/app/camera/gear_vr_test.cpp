#include <gtest/gtest.h>

#include "rig_fixture.h"

namespace camtest {
namespace {

using Types::VRButtonEventType;

class GearVRTest : public RigTest {
  protected:
    // The rig gets one frame to start, so the tests find its camera already chosen.
    void SetUp() override {
        rig = BuildGearVR();
        Frames(1);
    }
    CameraSet::GearVR* rig = nullptr;
};

TEST_F(GearVRTest, FallsBackToTheTestCameraWithItsCenterEyeAnchor) {
    engine::GameObject* test = world->FindObject("TestCamera");
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(rig->cameraRig.get(), test);
    EXPECT_TRUE(test->transform().IsChildOf(&rig->transform()));
    ASSERT_TRUE(rig->centerCamera);
    EXPECT_EQ(rig->centerCamera->gameObject().name(), "CenterEyeAnchor");
    EXPECT_TRUE(rig->modeVR());
    // The head pose turns the stand-in of the display's tracking.
    platform::HeadPose::SetYawPitch(90, 0);
    Frames(1);
    // A yaw of 90 to the right carries forward from +z to +x.
    EXPECT_NEAR((rig->cameraWorldRotation() * engine::Vectors::forward).x, 1, 1e-4);
}

TEST_F(GearVRTest, TapPressesPlaysClickAndTheButtonIsEnteredAgain) {
    AddButton("Button", {0, 0, 3});
    Frames(1);
    ASSERT_EQ(Count(events, VRButtonEventType::Over), 1);
    EXPECT_EQ(Plays("over"), 1) << "only the button plays the over sound on this rig";
    EXPECT_TRUE(log.Contains("Button"));
    // Lets a full second go by before the tap, so the guard does not refuse it.
    Frames(60);
    platform::TouchPad::Tap(10, 10);
    Frames(2);
    EXPECT_EQ(Count(events, VRButtonEventType::Press), 1);
    EXPECT_EQ(Plays("click"), 1);
    Frames(1);
    // The head has not moved, so the second Over comes from the press making the rig enter the
    // same button afresh.
    EXPECT_EQ(Count(events, VRButtonEventType::Over), 2);
}

TEST_F(GearVRTest, TapOnNothingAsksForTheVideoMenuOnlyDuringPlayback) {
    Frames(60);
    platform::TouchPad::Tap(10, 10);
    Frames(3);
    EXPECT_TRUE(menuRequests.empty());
    rig->setMovieControl(true);
    // This tap follows the first by three frames and must still count, so a tap that met nothing
    // outside playback may not start the guard.
    platform::TouchPad::Tap(10, 10);
    Frames(3);
    EXPECT_EQ(menuRequests.size(), 1u);
}

TEST_F(GearVRTest, SwipeOfMoreThan150PixelsIsNoTap) {
    AddButton("Button", {0, 0, 3});
    Frames(60);
    struct Case {
        float dx, dy;
        int presses;
    };
    int expected = 0;
    // The limit itself still counts as a tap: 150 presses and 151 does not, on either axis, and a
    // negative move is measured by its size.
    for (Case c : {Case{151, 0, 0}, Case{149, 0, 1}, Case{150, 0, 1}, Case{0, 151, 0},
                   Case{0, -149, 1}, Case{0, -150, 1}}) {
        platform::TouchPad::Press(500, 500);
        platform::TouchPad::Move(500 + c.dx, 500 + c.dy);
        platform::TouchPad::Release(500 + c.dx, 500 + c.dy);
        Frames(4);
        // Events pile up over the cases, so the expected count is a running total that ends at 4.
        expected += c.presses;
        EXPECT_EQ(Count(events, VRButtonEventType::Press), expected) << c.dx << "," << c.dy;
        Frames(70);  // past the 1 s guard
    }
}

TEST_F(GearVRTest, TwoTapsHalfASecondApartPressOnce) {
    AddButton("Button", {0, 0, 3});
    Frames(60);
    platform::TouchPad::Tap(1, 1);
    Frames(30);
    platform::TouchPad::Tap(1, 1);
    // Waiting on after the second tap would also reveal a press that was merely put off.
    Frames(30);
    EXPECT_EQ(Count(events, VRButtonEventType::Press), 1);
    // A refused tap asks for no video menu either.
    EXPECT_TRUE(menuRequests.empty());
}

TEST_F(GearVRTest, ResetFromBottomTurnsTheRigRoot) {
    // Looking almost straight down, with a yaw of 40 that the reset has to cancel by turning the
    // root to -40.
    platform::HeadPose::SetYawPitch(40, 89);
    Frames(1);
    rig->ResetCameraAngleFromBottom(0);
    EXPECT_NEAR(rig->cameraAngle(), -40, 0.5);
    rig->ResetCameraAngle();  // does nothing on this rig
    EXPECT_NEAR(rig->cameraAngle(), -40, 0.5);
    // The head is levelled with its yaw kept, so the heading can be measured: 40 from the head and
    // -40 from the root leave about 0.
    platform::HeadPose::SetYawPitch(40, 0);
    Frames(1);
    const engine::Vec3 f = rig->cameraWorldRotation() * engine::Vectors::forward;
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 0, 1.0);
}

}  // namespace
}  // namespace camtest
