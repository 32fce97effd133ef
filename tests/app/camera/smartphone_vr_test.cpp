#include <gtest/gtest.h>

#include <cmath>

#include "app/core/utils.h"
#include "rig_fixture.h"

namespace camtest {
namespace {

using Types::SmartphoneVRHMDType;
using Types::VRButtonEventType;

class SmartphoneVRTest : public RigTest {
  protected:
    void SetUp() override {
        rig = BuildSmartphone();
        Frames(1);  // Start
        rig->SetViewModeAndHMDType(SmartphoneVRHMDType::SingleLensVR);
    }
    std::vector<float> PressTimes() const {
        std::vector<float> out;
        for (auto& e : events)
            if (e.type == VRButtonEventType::Press) out.push_back(e.time);
        return out;
    }
    float Yaw() const {  // the view's world yaw, -180..180
        engine::Vec3 f = rig->cameraWorldRotation() * engine::Vectors::forward;
        return glm::degrees(std::atan2(f.x, f.z));
    }
    CameraSet::SmartphoneVR* rig = nullptr;
};

TEST_F(SmartphoneVRTest, StartAsksForTheViewerOnceAndDoubleEyeScale) {
    EXPECT_TRUE(rig->modeVR());
    EXPECT_FLOAT_EQ(platform::VrLayer::eyeTextureScale(), 2.0f);
    ASSERT_EQ(platform::VrLayer::loadedDevices().size(), 1u);
    EXPECT_FALSE(platform::VrLayer::stereo());
    // The board rig follows the head from 2.5 units in front of the rig root.
    ASSERT_TRUE(rig->cameraBoradRig);
    EXPECT_TRUE(rig->cameraBoradRig->transform().IsChildOf(&rig->centerCamera->transform()));
    EXPECT_NEAR(rig->cameraBoradRig->transform().position().z, 2.5f, 1e-4);
}

TEST_F(SmartphoneVRTest, SteadyGazePressesAfterEachFullDwellNeverWithinRepressTime) {
    AddButton("Button", {0, 0, 3});
    rig->setCursorEnabled(true);
    Frames(1);
    ASSERT_EQ(Count(events, VRButtonEventType::Over), 1);
    const float entered = events[0].time;
    ClearPlays();
    Frames(4 * 60);
    auto presses = PressTimes();
    ASSERT_GE(presses.size(), 3u);
    auto* cursor = dynamic_cast<CameraSet::VRSmartphoneCursor*>(rig->cursor.get());
    EXPECT_GT(presses[0], entered + cursor->animateSeconds);
    EXPECT_LT(presses[0], entered + cursor->animateSeconds + 0.05f);
    for (size_t i = 1; i < presses.size(); ++i) {
        EXPECT_GT(presses[i] - presses[i - 1], CameraSet::SmartphoneVR::REPRESS_TIME);
        EXPECT_GT(presses[i] - presses[i - 1], cursor->animateSeconds)
            << "a new dwell follows each press";
    }
    EXPECT_EQ(Plays("click"), static_cast<int>(presses.size()));
    // Each press is followed by a fresh Over on the next frame.
    EXPECT_EQ(Count(events, VRButtonEventType::Over), static_cast<int>(presses.size()) + 1);
}

TEST_F(SmartphoneVRTest, CursorOffMeansNoDwellButEnterAndLeaveStillArrive) {
    auto* button = AddButton("Button", {0, 0, 3});
    ClearPlays();
    Frames(1);
    EXPECT_EQ(Count(events, VRButtonEventType::Over), 1);
    EXPECT_EQ(Plays("over"), 2) << "the rig and the button each start the over sound";
    EXPECT_FLOAT_EQ(button->targetRenderer()->material()->GetFloat("_Overlay"), 0.2f);
    Frames(3 * 60);
    EXPECT_EQ(Count(events, VRButtonEventType::Press), 0);
    platform::HeadPose::SetYawPitch(90, 0);
    Frames(1);
    EXPECT_EQ(Count(events, VRButtonEventType::Out), 1);
    EXPECT_FLOAT_EQ(button->targetRenderer()->material()->GetFloat("_Overlay"), 0.0f);
    EXPECT_EQ(Plays("over"), 2) << "leaving plays nothing";
}

TEST_F(SmartphoneVRTest, ColliderWithoutButtonKeepsTheCurrentButtonEmptySpaceLeavesIt) {
    AddButton("Button", {0, 0, 3});
    AddWall("Wall", {3, 0, 3});
    Frames(1);
    platform::HeadPose::SetYawPitch(45, 0);  // onto the wall
    Frames(2);
    EXPECT_EQ(Count(events, VRButtonEventType::Out), 0);
    EXPECT_NE(rig->current(), nullptr);
    platform::HeadPose::SetYawPitch(-90, 0);  // nothing there
    Frames(1);
    EXPECT_EQ(Count(events, VRButtonEventType::Out), 1);
    EXPECT_EQ(rig->current(), nullptr);
}

TEST_F(SmartphoneVRTest, DeactivatedButtonIsForgottenWithoutTargetOut) {
    auto* button = AddButton("Button", {0, 0, 3});
    Frames(1);
    ASSERT_EQ(rig->current(), button);
    button->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(rig->current(), nullptr);
    EXPECT_EQ(Count(events, VRButtonEventType::Out), 0);
}

TEST_F(SmartphoneVRTest, ButtonsOnOtherLayersOrBeyondTenUnitsAreNotFound) {
    AddButton("Layer5", {0, 0, 3}, 5);
    AddButton("Far", {0, 0, 12}, 9);
    Frames(2);
    EXPECT_TRUE(events.empty());
    AddButton("Layer9", {0, 0, 5}, 9);
    Frames(1);
    EXPECT_EQ(Count(events, VRButtonEventType::Over), 1);
}

TEST_F(SmartphoneVRTest, ShakeRules) {
    // One strong frame is not a shake.
    rig->setMovieControl(true);
    Frames(2);
    platform::Accelerometer::SetAcceleration({3, -1, 0});
    Frames(1);
    platform::Accelerometer::SetAcceleration(platform::Accelerometer::kRest);
    Frames(30);
    EXPECT_TRUE(menuRequests.empty());
    // Without a movie under control nothing is dispatched.
    rig->setMovieControl(false);
    platform::Accelerometer::Shake();
    Frames(30);
    EXPECT_TRUE(menuRequests.empty());
    // A real shake dispatches once; a second one within 0.75 s is ignored.
    rig->setMovieControl(true);
    Frames(60);
    platform::Accelerometer::Shake();
    Frames(12);
    platform::Accelerometer::Shake();
    Frames(12);
    ASSERT_EQ(menuRequests.size(), 1u);
    EXPECT_TRUE(log.Contains("GetShake true"));
    Frames(60);
    platform::Accelerometer::Shake();
    Frames(12);
    EXPECT_EQ(menuRequests.size(), 2u);
}

TEST_F(SmartphoneVRTest, GetShakeWantsTwoStrongChangesPointingTheSameWayWithinTheWindow) {
    // Opposite directions count once.
    rig->UpdateQuateLog(engine::Identity(), {0, 0, 0});
    rig->UpdateQuateLog(engine::Identity(), {3, 0, 0});
    rig->UpdateQuateLog(engine::Identity(), {0, 0, 0});
    EXPECT_FALSE(rig->GetShake(0.4f, 2));
    rig->UpdateQuateLog(engine::Identity(), {-3, 0, 0});
    EXPECT_TRUE(rig->GetShake(0.4f, 2)) << "changes of +3 and +3 along x";
    Frames(30);  // 0.5 s later the old entries fall out of the window
    rig->UpdateQuateLog(engine::Identity(), {-3, 0, 0});
    EXPECT_FALSE(rig->GetShake(0.4f, 2));
}

TEST_F(SmartphoneVRTest, DwellAndRepressGuardUseStrictComparisons) {
    // A zero dwell makes both guards visible: the press waits for a frame later than the entry,
    // and a steady gaze presses again only once more than 0.75 s have passed.
    auto* cursor = dynamic_cast<CameraSet::VRSmartphoneCursor*>(rig->cursor.get());
    ASSERT_NE(cursor, nullptr);
    cursor->animateSeconds = 0;
    rig->setCursorEnabled(true);
    Frames(60);  // past the guard that starts with the rig
    AddButton("Button", {0, 0, 3});
    Frames(1);
    EXPECT_EQ(Count(events, VRButtonEventType::Over), 1);
    EXPECT_EQ(Count(events, VRButtonEventType::Press), 0) << "not in the frame the gaze entered";
    Frames(1);
    EXPECT_EQ(Count(events, VRButtonEventType::Press), 1);
    Frames(2 * 60);
    auto presses = PressTimes();
    ASSERT_GE(presses.size(), 3u);
    for (size_t i = 1; i < presses.size(); ++i) {
        EXPECT_GT(presses[i] - presses[i - 1], CameraSet::SmartphoneVR::REPRESS_TIME);
        EXPECT_LT(presses[i] - presses[i - 1], CameraSet::SmartphoneVR::REPRESS_TIME + 2.5f / 60);
    }
}

TEST_F(SmartphoneVRTest, GetShakeWalkRules) {
    // Feeds changes of acceleration (previous minus current), oldest first, all in this frame.
    // The rig's own step logs the resting accelerometer every frame: start from there.
    engine::Vec3 a;
    auto begin = [&] {
        a = platform::Accelerometer::kRest;
        rig->UpdateQuateLog(engine::Identity(), a);
    };
    auto feed = [&](std::initializer_list<engine::Vec3> changes) {
        for (const engine::Vec3& d : changes) {
            a -= d;
            rig->UpdateQuateLog(engine::Identity(), a);
        }
    };
    // Exactly 90 degrees apart still points the same way.
    begin();
    feed({{3, 0, 0}, {0, 0, 0}, {0, 3, 0}});
    EXPECT_TRUE(rig->GetShake(0.4f, 2));

    // Newest first: +x is the reference; the next is a little over 90 degrees away and neither
    // counts nor becomes the reference, so the oldest (near -x) is compared with +x and fails.
    Frames(30);
    begin();
    feed({{-3, 0.5f, 0}, {-0.1f, 3, 0}, {3, 0, 0}});
    EXPECT_FALSE(rig->GetShake(0.4f, 2));

    // A whole ring written within the window: each entry is examined once, so one strong entry,
    // the newest, is never counted twice.
    Frames(30);
    begin();
    for (int i = 0; i < CameraSet::SmartphoneVR::logNum - 1; ++i) feed({{0, 0, 0}});
    feed({{3, 0, 0}});
    EXPECT_FALSE(rig->GetShake(0.4f, 2));
    EXPECT_TRUE(rig->GetShake(0.4f, 1));
}

TEST_F(SmartphoneVRTest, ResetFromBottomAtOnceAndTweenedAlongTheShorterWay) {
    platform::HeadPose::SetYawPitch(40, 89);  // looking down, facing 40 degrees right
    Frames(1);
    rig->ResetCameraAngleFromBottom(0);
    EXPECT_NEAR(rig->currentAngle().y, -40, 0.5);
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 1.0) << "the world turned so that the facing is the front";

    platform::HeadPose::SetYawPitch(-170 + 40, 89);  // 170 degrees to the left of the new front
    Frames(1);
    const float before = rig->currentAngle().y;
    rig->ResetCameraAngleFromBottom(1);
    float prev = Services::Utils::AngleNormalize(before);
    float travelled = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float now = rig->currentAngle().y;
        travelled += std::fabs(Services::Utils::ToAngle(prev, now));
        prev = now;
    }
    EXPECT_NEAR(travelled, 170, 1.0) << "never the long way round";
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 1.5);
}

TEST_F(SmartphoneVRTest, ResetCameraAngleUsesYawOrTheUpVectorWhenLookingStraightDown) {
    // Level: the yaw of the head is taken off.
    platform::HeadPose::SetYawPitch(30, 0);
    Frames(1);
    rig->ResetCameraAngle();
    EXPECT_NEAR(Services::Utils::ToAngle(0, rig->currentAngle().y), -30, 0.5);
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 0.5);

    // Straight down (within 10 degrees) the head's own yaw is unreliable: the up vector of the
    // view decides, so the world facing (60 - 30 degrees) becomes the front.
    platform::HeadPose::SetYawPitch(60, 89.5f);
    Frames(1);
    const float before = rig->currentAngle().y;
    rig->ResetCameraAngle();
    EXPECT_NEAR(Services::Utils::ToAngle(before, rig->currentAngle().y), -30, 1.0);
    platform::HeadPose::SetYawPitch(60, 0);
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 1.0);
}

TEST_F(SmartphoneVRTest, ViewModeSwitchesRestoreTheYawOffset) {
    rig->SetViewModeAndHMDType(SmartphoneVRHMDType::MultiLensVR);
    EXPECT_TRUE(platform::VrLayer::stereo());
    platform::HeadPose::SetYawPitch(50, 0);
    Frames(1);
    rig->ResetCameraAngle();
    Frames(1);
    const float offset = rig->currentAngle().y;

    rig->SetViewModeAndHMDType(SmartphoneVRHMDType::NonVR);
    EXPECT_FALSE(platform::VrLayer::stereo());
    platform::HeadPose::SetYawPitch(-120, 40);
    Frames(3);
    const engine::Vec3 e = rig->cameraWorldRotation() * engine::Vectors::forward;
    EXPECT_NEAR(glm::degrees(std::asin(-e.y)), 12, 0.01)
        << "touch mode stands at a 12 degree pitch";
    EXPECT_NEAR(e.x, 0, 1e-4);

    rig->SetViewModeAndHMDType(SmartphoneVRHMDType::MultiLensVR);
    EXPECT_TRUE(platform::VrLayer::stereo());
    EXPECT_FLOAT_EQ(rig->currentAngle().y, offset);
    platform::HeadPose::SetYawPitch(50, 0);
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 0.5) << "the front is where it was before touch mode";
}

// Recentring makes the present facing the front; doing it again (or resuming) with the head still
// turned must leave the front where it is, not add the head's yaw once more.
TEST_F(SmartphoneVRTest, RecentringAgainWithTheHeadStillTurnedChangesNothing) {
    for (float pitch : {0.0f, 89.5f}) {  // level, and looking straight down
        SCOPED_TRACE(pitch);
        platform::HeadPose::SetYawPitch(40, pitch);
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            rig->ResetCameraAngle();
            Frames(1);
            EXPECT_NEAR(Services::Utils::ToAngle(0, rig->currentAngle().y), -40, 1.0) << i;
            platform::HeadPose::SetYawPitch(40, 0);
            Frames(1);
            EXPECT_NEAR(Yaw(), 0, 1.0) << "after reset " << i;
            platform::HeadPose::SetYawPitch(40, pitch);
            Frames(1);
        }
        world->SetPaused(true);
        world->SetPaused(false);
        platform::HeadPose::SetYawPitch(40, 0);
        Frames(1);
        EXPECT_NEAR(Yaw(), 0, 1.0) << "after a resume";
    }
}

TEST_F(SmartphoneVRTest, ResumeRecentresOnTheHead) {
    platform::HeadPose::SetYawPitch(-25, 0);
    Frames(1);
    world->SetPaused(true);
    world->SetPaused(false);
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 0.5);
}

TEST_F(SmartphoneVRTest, FilterColourGoesToTheFilterMaterial) {
    rig->setFilterColor(engine::Color(0, 0, 0, 0.5f));
    auto* r = rig->cameraFilter->GetComponent<engine::Renderer>();
    EXPECT_EQ(r->material()->color(), engine::Color(0, 0, 0, 0.5f));
    rig->setCursorEnabled(false);
    EXPECT_FALSE(rig->cursor->gameObject().activeSelf());
    rig->setCursorEnabled(true);
    EXPECT_TRUE(rig->cursor->gameObject().activeSelf());
}

}  // namespace
}  // namespace camtest
