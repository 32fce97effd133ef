// Timeouts run on the first enabled SystemUtils and follow the frame clock.
#include "app/core/system_utils.h"

#include "support/test_support.h"

namespace {

using Services::SystemUtils;

class SystemUtilsTest : public sctest::WorldTest {
  protected:
    SystemUtils* AddUtils() { return world->CreateObject("System")->AddComponent<SystemUtils>(); }
};

TEST_F(SystemUtilsTest, WithoutComponentTheTimeoutIsDropped) {
    bool called = false;
    // The request is not kept for a component that might come later. Three frames are ample, since
    // a zero delay is due on the next frame.
    SystemUtils::SetTimeout(0, [&] { called = true; });
    EXPECT_TRUE(log.Contains("SystemUtils is not component"));
    Frames(3);
    EXPECT_FALSE(called);
}

TEST_F(SystemUtilsTest, ZeroDelayCallsBackOnTheNextFrameNotAtOnce) {
    AddUtils();
    // No frame has the number -1, so it stands for a callback that has not run.
    int64_t calledOn = -1;
    const int64_t startFrame = world->frameCount();
    SystemUtils::SetTimeout(0, [&] { calledOn = world->frameCount(); });
    EXPECT_EQ(calledOn, -1);
    Frames(1);
    EXPECT_EQ(calledOn, startFrame + 1);
}

TEST_F(SystemUtilsTest, DelaysFollowTheFrameClock) {
    AddUtils();
    std::vector<std::pair<float, double>> calls;
    // The longer delay is asked for first, so the order in calls shows that the due time decides
    // and not the order of the requests.
    for (float delay : {3.0f, 1.0f}) {
        // The delay is captured by copy because the loop variable is gone when the callback runs.
        SystemUtils::SetTimeout(delay, [&, delay] { calls.push_back({delay, world->time()}); });
    }
    // At 1/60 s a frame, 59 frames make about 0.983 s, just short of the shorter delay.
    Frames(59);
    EXPECT_TRUE(calls.empty());
    StepUntil([&] { return calls.size() == 2; }, 5);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 1.0f);
    // A callback can come up to one frame after its due time; 1e-6 absorbs rounding.
    EXPECT_NEAR(calls[0].second, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(calls[1].second, 3.0, 1.0 / 60 + 1e-6);
}

TEST_F(SystemUtilsTest, FirstEnabledIsOriginAndDestroyedOwnerDropsItsTimeouts) {
    SystemUtils* first = AddUtils();
    AddUtils();
    EXPECT_EQ(SystemUtils::Origin(), first);
    bool called = false;
    SystemUtils::SetTimeout(1, [&] { called = true; });
    // The timeout belongs to the component that was Origin when it was set. Ninety frames are 1.5
    // s, well past its delay of 1 s.
    world->DestroyImmediate(&first->gameObject());
    Frames(90);
    EXPECT_FALSE(called) << "no callback reaches through a destroyed owner";
    // The second component is still in the world, yet Origin does not pass on to it.
    EXPECT_EQ(SystemUtils::Origin(), nullptr);
}

}  // namespace
