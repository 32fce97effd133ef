// The numbers a user feels on both rigs, stated as the user meets them: a one-second dwell and
// 0.75 s between presses on the phone, a shake only above 2 g of change per frame, and on the
// head-mounted display 1.0 s between presses.
#include <gtest/gtest.h>

#include <vector>

#include "rig_fixture.h"

namespace camtest {
namespace {

using Types::SmartphoneVRHMDType;
using Types::VRButtonEventType;

constexpr float kFrame = 1.0f / 60;

std::vector<float> TimesOf(const std::vector<Recorded>& events, VRButtonEventType type) {
    std::vector<float> out;
    for (const Recorded& e : events)
        if (e.type == type) out.push_back(e.time);
    return out;
}

class PhoneTimingTest : public RigTest {
  protected:
    void SetUp() override {
        rig = BuildSmartphone();
        Frames(1);
        rig->SetViewModeAndHMDType(SmartphoneVRHMDType::SingleLensVR);
    }
    // One accelerometer sample per frame, as offsets from rest.
    void Feed(const std::vector<engine::Vec3>& offsets) {
        for (const engine::Vec3& o : offsets) {
            platform::Accelerometer::SetAcceleration(platform::Accelerometer::kRest + o);
            Frames(1);
        }
    }
    // Two frames whose change of acceleration is `step` g along x, the same way, then a slow way
    // back to rest in changes of 0.5 g.
    void Jerk(float step) {
        Feed({{step, 0, 0}, {2 * step, 0, 0}});
        for (float x = 2 * step - 0.5f; x > 0; x -= 0.5f) Feed({{x, 0, 0}});
        Feed({{0, 0, 0}});
    }
    CameraSet::SmartphoneVR* rig = nullptr;
};

// A gaze resting on a button presses it on the first frame more than one second after it
// arrived, not sooner and not a frame later.
TEST_F(PhoneTimingTest, ADwellOfOneSecondPressesTheButton) {
    rig->setCursorEnabled(true);
    Frames(60);  // well past the guard that starts with the rig
    AddButton("Button", {0, 0, 3});
    Frames(1);
    const auto overs = TimesOf(events, VRButtonEventType::Over);
    ASSERT_EQ(overs.size(), 1u);
    Frames(59);
    EXPECT_TRUE(TimesOf(events, VRButtonEventType::Press).empty())
        << "pressed before a second of gaze";
    Frames(3);
    const auto presses = TimesOf(events, VRButtonEventType::Press);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_GT(presses[0] - overs[0], 1.0f - 1e-4f);
    EXPECT_LE(presses[0] - overs[0], 1.0f + 1.5f * kFrame);
    EXPECT_EQ(Plays("click"), 1);
}

// With a dwell of nothing, a steady gaze is held back only by the re-press guard: presses come
// the first frame past 0.75 s after the one before.
TEST_F(PhoneTimingTest, PressesOnThePhoneAreThreeQuartersOfASecondApart) {
    auto* cursor = dynamic_cast<CameraSet::VRSmartphoneCursor*>(rig->cursor.get());
    ASSERT_NE(cursor, nullptr);
    cursor->animateSeconds = 0;
    rig->setCursorEnabled(true);
    Frames(60);
    AddButton("Button", {0, 0, 3});
    Frames(4 * 60);
    const auto presses = TimesOf(events, VRButtonEventType::Press);
    ASSERT_GE(presses.size(), 4u);
    for (size_t i = 1; i < presses.size(); ++i) {
        const float gap = presses[i] - presses[i - 1];
        EXPECT_GT(gap, 0.75f - 1e-4f) << "press " << i;
        EXPECT_LE(gap, 0.75f + 1.5f * kFrame) << "press " << i;
    }
}

// The shake that calls up the pause menu: two frames in a row whose acceleration changes by more
// than 2 g the same way. Just under 2 g, or exactly 2 g, is a firm movement, not a shake.
TEST_F(PhoneTimingTest, OnlyChangesOfMoreThanTwoGCountTowardsAShake) {
    rig->setMovieControl(true);
    Frames(60);
    struct Case {
        float step;
        size_t menus;
    };
    size_t expected = 0;
    for (Case c : {Case{1.95f, 0}, Case{2.0f, 0}, Case{2.05f, 1}, Case{1.0f, 0}, Case{3.0f, 1}}) {
        SCOPED_TRACE(c.step);
        Jerk(c.step);
        expected += c.menus;
        EXPECT_EQ(menuRequests.size(), expected);
        Frames(60);  // past the spacing between two shakes
    }
}

// During a movie the user looks around and the phone moves with the head: firm per-frame changes
// of up to 1.5 g, the same way for several frames, while the head turns. No pause menu.
TEST_F(PhoneTimingTest, AGentleHeadMovementDuringAMovieOpensNoPauseMenu) {
    rig->setMovieControl(true);
    Frames(60);
    for (int sweep = 0; sweep < 4; ++sweep) {
        const float way = sweep % 2 == 0 ? 1.0f : -1.0f;
        for (int k = 0; k <= 4; ++k) {
            platform::HeadPose::SetYawPitch(way * 8.0f * static_cast<float>(k),
                                            2.0f * static_cast<float>(k));
            Feed({{way * 1.5f * static_cast<float>(k), 0.3f * static_cast<float>(k), 0}});
        }
        for (int k = 3; k >= 0; --k) {
            platform::HeadPose::SetYawPitch(way * 8.0f * static_cast<float>(k),
                                            2.0f * static_cast<float>(k));
            Feed({{way * 1.5f * static_cast<float>(k), 0.3f * static_cast<float>(k), 0}});
        }
    }
    Frames(30);
    EXPECT_TRUE(menuRequests.empty());
    EXPECT_FALSE(log.Contains("GetShake true"));
}

// Both strong changes must fall within 0.4 s of each other.
TEST_F(PhoneTimingTest, TheTwoStrongChangesOfAShakeLieWithinFourTenthsOfASecond) {
    rig->setMovieControl(true);
    Frames(60);
    struct Case {
        int framesApart;
        size_t menus;
    };
    size_t expected = 0;
    for (Case c : {Case{21, 1}, Case{27, 0}, Case{2, 1}, Case{30, 0}}) {
        SCOPED_TRACE(c.framesApart);
        Feed({{2.5f, 0, 0}});
        for (int i = 1; i < c.framesApart; ++i) Feed({{2.5f, 0, 0}});
        Feed({{5.0f, 0, 0}});
        for (float x = 4.5f; x > 0; x -= 0.5f) Feed({{x, 0, 0}});
        Feed({{0, 0, 0}});
        expected += c.menus;
        EXPECT_EQ(menuRequests.size(), expected);
        Frames(60);
    }
}

// Pause menu calls are never closer than 0.75 s. A shake stays visible while its two strong
// frames are within the last 0.4 s, so a second shake 0.7 s after the first calls the menu as
// soon as the 0.75 s have passed; one 0.33 s after the first is over by then and calls nothing.
TEST_F(PhoneTimingTest, PauseMenuCallsFromShakesAreAtLeastThreeQuartersOfASecondApart) {
    rig->setMovieControl(true);
    Frames(60);
    struct Case {
        int framesApart;  // between the frames at which the two shakes are seen
        size_t menus;
        float minGap, maxGap;
    };
    const Case cases[] = {
        {20, 1, 0, 0},
        {42, 2, 0.75f - 1e-4f, 0.75f + 1.5f * kFrame},
        {48, 2, 0.8f - 1e-3f, 0.8f + 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesApart);
        menuRequests.clear();
        // Each shake: two -2.5 g frames, seen on the second; then back to rest in 0.5 g steps.
        auto shake = [&] { Feed({{2.5f, 0, 0}, {5.0f, 0, 0}}); };
        auto settle = [&] {
            for (int i = 1; i <= 10; ++i) Feed({{5.0f - 0.5f * static_cast<float>(i), 0, 0}});
        };
        shake();
        const int64_t firstSeen = world->frameCount();
        if (c.framesApart > 12) settle();
        while (world->frameCount() < firstSeen + c.framesApart - 2) Frames(1);
        shake();
        ASSERT_EQ(world->frameCount(), firstSeen + c.framesApart);
        settle();
        Frames(30);
        ASSERT_EQ(menuRequests.size(), c.menus);
        if (c.menus == 2) {
            EXPECT_GE(menuRequests[1] - menuRequests[0], c.minGap);
            EXPECT_LE(menuRequests[1] - menuRequests[0], c.maxGap);
        }
        Frames(60);
    }
}

class HeadsetTimingTest : public RigTest {
  protected:
    void SetUp() override {
        rig = BuildGearVR();
        Frames(1);
        AddButton("Button", {0, 0, 3});
        Frames(70);
    }
    int64_t FrameOf(float time) const { return std::lround(static_cast<double>(time) * 60); }
    int Presses() const { return Count(events, VRButtonEventType::Press); }
    // Taps so that the release, which is what presses, lands on the given frame.
    void TapReleasingOn(int64_t frame) {
        while (world->frameCount() + tapLatency < frame) Frames(1);
        ASSERT_EQ(world->frameCount() + tapLatency, frame);
        platform::TouchPad::Tap(10, 10);
    }
    CameraSet::GearVR* rig = nullptr;
    int64_t tapLatency = 0;  // frames from Tap() to the frame of its release
};

// A second tap 0.5 s, just under 1 s or exactly 1 s after an accepted press is refused; one a
// frame past 1 s presses.
TEST_F(HeadsetTimingTest, TapsWithinOneSecondOfAPressAreRefused) {
    // Learn how many frames a tap takes to reach the rig.
    const int64_t before = world->frameCount();
    platform::TouchPad::Tap(10, 10);
    ASSERT_TRUE(StepUntil([&] { return Presses() == 1; }, 1));
    tapLatency = world->frameCount() - before;
    ASSERT_GE(tapLatency, 1);

    struct Case {
        int framesAfter;
        bool presses;
    };
    for (Case c :
         {Case{30, false}, Case{59, false}, Case{60, false}, Case{61, true}, Case{75, true}}) {
        SCOPED_TRACE(c.framesAfter);
        // The accepted press lands on a whole second, so 60 frames later is exactly 1.0 s on the
        // frame clock.
        int64_t first = world->frameCount() + 70 + tapLatency;
        first += (60 - first % 60) % 60;
        const int pressesBefore = Presses();
        TapReleasingOn(first);
        Frames(static_cast<int>(tapLatency));
        ASSERT_EQ(Presses(), pressesBefore + 1);
        ASSERT_EQ(FrameOf(TimesOf(events, VRButtonEventType::Press).back()), first);
        TapReleasingOn(first + c.framesAfter);
        Frames(static_cast<int>(tapLatency) + 2);
        EXPECT_EQ(Presses(), pressesBefore + (c.presses ? 2 : 1));
        EXPECT_TRUE(menuRequests.empty());
    }
}

// A refused tap during playback, with nothing under the gaze, asks for no video menu; the same
// tap past the guard does.
TEST_F(HeadsetTimingTest, ARefusedTapAsksForNoVideoMenu) {
    const int64_t before = world->frameCount();
    platform::TouchPad::Tap(10, 10);
    ASSERT_TRUE(StepUntil([&] { return Presses() == 1; }, 1));
    tapLatency = world->frameCount() - before;
    const int64_t pressed = world->frameCount();
    rig->setMovieControl(true);
    platform::HeadPose::SetYawPitch(180, 0);  // nothing there
    TapReleasingOn(pressed + 50);
    Frames(static_cast<int>(tapLatency) + 2);
    EXPECT_TRUE(menuRequests.empty()) << "0.83 s after a press";
    TapReleasingOn(pressed + 62);
    Frames(static_cast<int>(tapLatency) + 2);
    EXPECT_EQ(menuRequests.size(), 1u) << "1.03 s after a press";
}

}  // namespace
}  // namespace camtest
