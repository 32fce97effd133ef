// The world's clock: fixed 1/60 s steps or the wall clock, and a change of clock before the
// first frame (a run built for a window that goes on headless).
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

TEST(WorldClockTest, FixedClockStepsBySixtiethsWhateverTheRealDelta) {
    World world(ClockConfig{true, 60});
    world.Step(0.5);
    world.Step(0.0);
    EXPECT_NEAR(world.time(), 2.0 / 60, 1e-9);
    EXPECT_NEAR(world.deltaTime(), 1.0 / 60, 1e-9);
}

TEST(WorldClockTest, WallClockTakesTheRealDeltaClampedToAQuarterSecond) {
    World world(ClockConfig{false, 60});
    world.Step(0.1);
    EXPECT_NEAR(world.time(), 0.1, 1e-9);
    world.Step(3.0);  // a stall: one step of 0.25 s, not 3 s
    EXPECT_NEAR(world.deltaTime(), 0.25, 1e-9);
    EXPECT_NEAR(world.time(), 0.35, 1e-9);
}

TEST(WorldClockTest, ClockChangesBeforeTheFirstFrameOnly) {
    World world(ClockConfig{false, 60});
    EXPECT_FALSE(world.fixedClock());
    ASSERT_TRUE(world.UseClock(ClockConfig{true, 60}));
    EXPECT_TRUE(world.fixedClock());
    world.Step(0.5);
    EXPECT_NEAR(world.time(), 1.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(world.realtimeSinceStartup(), world.time());

    // Once a frame has run the clock stays.
    EXPECT_FALSE(world.UseClock(ClockConfig{false, 60}));
    EXPECT_TRUE(world.fixedClock());
    world.Step(0.5);
    EXPECT_NEAR(world.time(), 2.0 / 60, 1e-9);
}

}  // namespace
}  // namespace engine
