// The tutorial's clips as the painter draws them: one per page and variant, each moving, each
// different from the others, each coming back to its first picture at the end of the loop; and
// written as real movies the engine's player opens at the size the touch tutorial shows.
#include "tools/tutorial_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/video/media_player.h"
#include "support/test_support.h"

namespace {

// Mean absolute difference per channel between two pictures.
double Difference(const demo::Image& a, const demo::Image& b) {
    // The byte count is stride times height, so padding at the end of a row would count in both
    // the sum and the divisor. b is read with a's measurements, so both pictures must have the
    // same size.
    const size_t n = static_cast<size_t>(a.stride()) * static_cast<size_t>(a.height());
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += std::abs(int(a.data()[i]) - int(b.data()[i]));
    return sum / static_cast<double>(n);
}

demo::Image Frame(const std::string& name, int index, const demo::TutorialClipSettings& s) {
    demo::Image frame(s.width, s.height);
    demo::PaintTutorialFrame(name, index, s, frame);
    return frame;
}

TEST(TutorialClipsTest, EachPageHasItsOwnMovingPictureThatLoopsBackToItsStart) {
    demo::TutorialClipSettings s;
    s.width = 321;
    s.height = 114;
    s.frameCount = 40;
    const std::vector<std::string> names = demo::TutorialClipNames();
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 8u);
    std::vector<demo::Image> middles;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const demo::Image first = Frame(name, 0, s);
        // Frames run from 0 to frameCount - 1, so index 40 is one past the last and has to paint
        // exactly what index 0 paints, not merely something close.
        EXPECT_EQ(Difference(first, Frame(name, s.frameCount, s)), 0) << "the loop closes";
        double most = 0;
        // Every third frame is enough to catch movement: 1, 4, 7 and so on up to 37, thirteen
        // pictures in place of thirty-nine.
        for (int i = 1; i < s.frameCount; i += 3)
            most = std::max(most, Difference(first, Frame(name, i, s)));
        EXPECT_GT(most, 1.0) << "something moves";
        middles.push_back(Frame(name, s.frameCount / 2, s));
    }
    // Starting j at i + 1 compares each pair once and no picture with itself, which makes 28 pairs
    // for 8 clips.
    for (size_t i = 0; i < middles.size(); ++i) {
        for (size_t j = i + 1; j < middles.size(); ++j)
            EXPECT_GT(Difference(middles[i], middles[j]), 0.5) << names[i] << " and " << names[j];
    }
}

class TutorialClipsPlayTest : public sctest::WorldTest {};

TEST_F(TutorialClipsPlayTest, TheWrittenClipsOpenInThePlayerAtTheirSize) {
    sctest::TempDir dir;
    demo::TutorialClipSettings s;
    s.width = 128;
    s.height = 46;
    s.frameCount = 4;
    demo::TutorialClipsReport report = demo::WriteTutorialClips(dir.path(), s, false);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.written, 8);
    // The first call found an empty folder and wrote all eight; the same call again must leave
    // them alone and count them as skipped.
    EXPECT_EQ(demo::WriteTutorialClips(dir.path(), s, false).skipped, 8) << "kept without force";

    engine::GameObject* obj = world->CreateObject("Player");
    auto* player = obj->AddComponent<engine::MediaPlayer>();
    bool ready = false, failed = false;
    auto sub = player->events().Subscribe([&](const engine::MediaPlayerEvent& e) {
        ready = ready || e == engine::MediaPlayerEvent::FirstFrameReady;
        failed = failed || e == engine::MediaPlayerEvent::Error;
    });
    ASSERT_TRUE(player->OpenMedia(dir / "tutorial_smp_1.mp4", true));
    // Stopping on either event lets a decoding error fail on the next line with the player's own
    // message, instead of running into the 10 s limit.
    ASSERT_TRUE(StepUntil([&] { return ready || failed; }, 10));
    EXPECT_FALSE(failed) << player->lastError();
    EXPECT_EQ(player->info().width, 128);
    EXPECT_EQ(player->info().height, 46);
}

}  // namespace
