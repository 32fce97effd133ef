// The window's frame-time figures: nearest-rank median and 99th percentile to the 0.1 ms bin,
// the worst frame exactly, frames over 33 ms, and a fresh start after each look.
#include "main/frame_times.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Feeds FrameTimes runs of equal frames and compares the summary that Take returns with figures
// worked out by hand. Each case uses a fresh object; the second test keeps one object over several
// calls of Take to show that nothing carries over.
struct Case {
    const char* name;
    std::vector<std::pair<double, int>> frames;  // milliseconds, how many such frames
    int64_t count;
    double medianMs, p99Ms, worstMs;
    int64_t over33;
};

TEST(FrameTimesTest, FiguresOfTheFramesSinceTheLastLook) {
    // With nearest rank, the 99th percentile of 100 frames is the 99th in order: one long frame
    // leaves it at 16 ms, two move it to the shorter of them, 50 ms. Of 1000 frames it is the
    // 990th, past the 980 short ones, so 45 ms.
    const std::vector<Case> cases = {
        {"steady 60 fps", {{16.7, 100}}, 100, 16.7, 16.7, 16.7, 0},
        {"one long frame in a hundred", {{16.0, 99}, {40.0, 1}}, 100, 16.1, 16.1, 40.0, 1},
        {"two in a hundred over 33 ms",
         {{10.0, 98}, {50.0, 1}, {60.0, 1}},
         100,
         10.1,
         50.1,
         60.0,
         2},
        {"a long tail moves the 99th percentile",
         {{16.7, 980}, {45.0, 20}},
         1000,
         16.7,
         45.0,
         45.0,
         20},
        {"exactly 33 ms is not over", {{33.0, 10}}, 10, 33.0, 33.0, 33.0, 0},
        {"a frame past the last bin keeps its worst time",
         {{16.7, 1}, {900.0, 1}},
         2,
         16.7,
         900.0,
         900.0,
         1},
        {"odd count: the middle frame", {{5.0, 1}, {20.0, 1}, {30.0, 1}}, 3, 20.1, 30.0, 30.0, 0},
        {"no frames", {}, 0, 0.0, 0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTimes times;
        // Add takes seconds, while the table and the summary are in milliseconds.
        for (const auto& [ms, n] : c.frames)
            for (int i = 0; i < n; ++i) times.Add(ms / 1000.0);
        const FrameTimeSummary s = times.Take();
        EXPECT_EQ(s.frames, c.count);
        // Binned figures may be off by one bin of 0.1 ms, with a little room for rounding; the
        // worst time isn't binned, so its tolerance is far tighter.
        EXPECT_NEAR(s.medianMs, c.medianMs, 0.11);
        EXPECT_NEAR(s.p99Ms, c.p99Ms, 0.11);
        EXPECT_NEAR(s.worstMs, c.worstMs, 1e-9);
        EXPECT_EQ(s.over33Ms, c.over33);
    }
}

TEST(FrameTimesTest, ALookStartsTheFiguresOver) {
    FrameTimes times;
    times.Add(0.100);
    times.Add(0.016);
    EXPECT_EQ(times.Take().frames, 2);
    // No frame came since the last look, so the 100 ms frame must be gone from the worst time and
    // from the count over 33 ms.
    const FrameTimeSummary empty = times.Take();
    EXPECT_EQ(empty.frames, 0);
    EXPECT_EQ(empty.worstMs, 0.0);
    EXPECT_EQ(empty.over33Ms, 0);
    times.Add(0.020);
    const FrameTimeSummary after = times.Take();
    EXPECT_EQ(after.frames, 1);
    EXPECT_NEAR(after.worstMs, 20.0, 1e-9);
    EXPECT_NEAR(after.medianMs, 20.0, 0.11);
}

}  // namespace
