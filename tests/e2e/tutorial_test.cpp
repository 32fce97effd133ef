// The tutorial scene through the real binary with the clips packed beside it: opened as the
// menu opens it, its buttons listed by list-buttons under the paths a script presses, next
// brings up the following page, and skip leaves for the menu. With the smartphone rig the touch
// tutorial (2D buttons under the root canvas, pressed by touch-button); with the head-mounted
// display the gaze tutorial (gaze buttons, pressed by a tap while the gaze is on them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class TutorialRunTest : public ::testing::Test {
  protected:
    e2e::RunResult RunScript(const std::string& text, const char* rig) {
        const std::string script = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(script, text).ok());
        return e2e::Run(e2e::SpherecastBinary(),
                        {"--headless", "--rig", rig, "--script", script, "--data", dir / "data",
                         "--cache", dir / "cache", "--log-file", dir / "log.txt"},
                        dir.path());
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    sctest::TempDir dir;
};

TEST_F(TutorialRunTest, TheClipsArePackedBesideTheBinary) {
    const std::string folder =
        std::filesystem::path(e2e::SpherecastBinary()).parent_path() / "assets";
    for (const char* kind : {"smp", "gearvr"}) {
        for (int i = 0; i < 4; ++i) {
            const std::string clip =
                folder + "/Tutorial/tutorial_" + kind + "_" + std::to_string(i) + ".mp4";
            EXPECT_GT(std::filesystem::file_size(clip), 1000u) << clip;
        }
    }
    EXPECT_TRUE(engine::files::FileExists(folder + "/texts.json"));
}

TEST_F(TutorialRunTest, TheTouchTutorialIsSkippedByTouchButtonAndTheMenuFollows) {
    auto run = RunScript(
        "wait-scene Initializer 30\n"
        "open-scene TutorialSMP\n"
        "wait-scene TutorialSMP 10\n"
        "wait 1.5\n"
        "list-buttons\n"
        "touch-button AppMain/Canvas/TutorialSMP/Next\n"
        "wait 1.5\n"
        "touch-button AppMain/Canvas/TutorialSMP/Skip\n"
        "wait-scene MovieMenu 10\n"
        "quit\n",
        "smartphone");
    const std::string log = Log();
    ASSERT_EQ(run.status, 0) << run.err << log;
    EXPECT_THAT(log, HasSubstr("info: button AppMain/Canvas/TutorialSMP/Skip x "));
    EXPECT_THAT(log, HasSubstr("info: button AppMain/Canvas/TutorialSMP/Next x "));
    // The tutorial's two, and the stage's three: the stage arrived after the tutorial opened.
    EXPECT_THAT(log, HasSubstr("buttons listed: 5"));
    EXPECT_THAT(log, Not(HasSubstr("goes on without its clip"))) << "the packed clips play";
    EXPECT_THAT(log, Not(HasSubstr("media player:")));
    EXPECT_THAT(log, HasSubstr("info: tutorial destroyed"));
    EXPECT_THAT(log, HasSubstr("StartOpeningMode")) << "not opened from the menu: the first entry";
}

TEST_F(TutorialRunTest, TheGazeTutorialWithTheHeadMountedDisplayIsSkippedByATapOnItsButton) {
    auto run = RunScript(
        "wait-scene Initializer 30\n"
        "open-scene TutorialSMP\n"
        "wait-scene TutorialSMP 10\n"
        "wait 1.5\n"
        "list-buttons\n"
        "gaze-at TutorialSMP/Next\n"
        "wait 0.2\n"
        "tap 640 360\n"
        "wait 1.5\n"
        "gaze-at TutorialSMP/Skip\n"
        "wait 0.2\n"
        "tap 640 360\n"
        "wait-scene MovieMenu 10\n"
        "quit\n",
        "hmd");
    const std::string log = Log();
    ASSERT_EQ(run.status, 0) << run.err << log;
    EXPECT_THAT(log, HasSubstr("info: start tutorial"));
    EXPECT_THAT(log, HasSubstr("info: button TutorialSMP/Skip yaw "));
    EXPECT_THAT(log, HasSubstr("info: button TutorialSMP/Next yaw "));
    EXPECT_THAT(log, HasSubstr("info: LoadMovie : 1")) << "next brought up page 1";
    EXPECT_THAT(log, Not(HasSubstr("goes on without its clip")));
    EXPECT_THAT(log, HasSubstr("info: vr tutorial destroyed"));
}

}  // namespace
