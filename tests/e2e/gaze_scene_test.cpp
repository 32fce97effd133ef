// Headless runs of the real binary with either camera rig: the start-up reaches the start scene,
// the scene expectations hold or fail the run, and the gaze commands are accepted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

// The parameter is the rig name handed to --rig. gtest builds a fresh fixture for each test, so
// each test gets its own directory, but two RunScript calls within one test share script, data,
// cache and log paths.
class GazeSceneTest : public ::testing::TestWithParam<const char*> {
  protected:
    e2e::RunResult RunScript(const std::string& text, const char* rig) {
        const std::string script = dir / "script.txt";
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and
        // cannot stand in a function that returns a RunResult.
        EXPECT_TRUE(engine::files::WriteText(script, text).ok());
        return e2e::Run(e2e::SpherecastBinary(),
                        {"--headless", "--rig", rig, "--script", script, "--data", dir / "data",
                         "--cache", dir / "cache", "--log-file", dir / "log.txt"},
                        dir.path());
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    sctest::TempDir dir;
};

TEST_P(GazeSceneTest, StartUpReachesTheInitializerScene) {
    // The scene is expected a second time after the gaze commands, so they must be accepted and
    // must also leave the start scene in place. The look command is used both with a duration and
    // without one.
    auto run = RunScript(
        "wait-scene Initializer 20\n"
        "expect-scene Initializer\n"
        "look 30 10 over 0.5\n"
        "look -10 0\n"
        "shake\n"
        "tap 640 360\n"
        "wait 0.5\n"
        "expect-scene Initializer\n"
        "quit\n",
        GetParam());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr(std::string("rig ") + GetParam()));
    EXPECT_THAT(log, HasSubstr("info: initializer\n"));
}

TEST_P(GazeSceneTest, AWrongSceneExpectationFailsTheRun) {
    // No quit is needed here: the failed expectation has to end the run by itself, with status 1.
    auto run = RunScript("wait-scene Initializer 20\nexpect-scene MovieMenu\n", GetParam());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(Log(), HasSubstr("expect-scene: the scene is Initializer, not MovieMenu"));
    // This second run uses the same log path. Its expected message differs from the first run's,
    // so text left by that run could not satisfy the check.
    auto timeout = RunScript("wait-scene SettingMenu 1\n", GetParam());
    EXPECT_EQ(timeout.status, 1);
    EXPECT_THAT(Log(), HasSubstr("wait-scene timed out after 1 s"));
}

INSTANTIATE_TEST_SUITE_P(Rigs, GazeSceneTest, ::testing::Values("smartphone", "hmd"));

TEST(GazeScriptTest, MalformedGazeCommandsAreRejectedBeforeTheRun) {
    sctest::TempDir dir;
    // Among these are too few arguments, words where numbers belong, an "over" without its
    // duration, and an extra word.
    for (const char* line : {"look 10", "look a b", "look 1 2 over", "tap 1", "gaze-at",
                             "shake now", "wait-scene", "expect-scene"}) {
        const std::string script = dir / "bad.txt";
        ASSERT_TRUE(engine::files::WriteText(script, std::string(line) + "\n").ok());
        auto run = e2e::Run(
            e2e::SpherecastBinary(),
            {"--headless", "--script", script, "--data", dir / "data", "--cache", dir / "cache"},
            dir.path());
        EXPECT_NE(run.status, 0) << line;
    }
}

TEST(GazeScriptTest, GazeAtAMissingObjectFailsTheRun) {
    sctest::TempDir dir;
    const std::string script = dir / "s.txt";
    // The wait comes first so that gaze-at is judged inside a loaded scene and fails for the
    // missing name, not because the start-up was still going on.
    ASSERT_TRUE(
        engine::files::WriteText(script, "wait-scene Initializer 20\ngaze-at NoSuchThing\n").ok());
    auto run = e2e::Run(e2e::SpherecastBinary(),
                        {"--headless", "--script", script, "--data", dir / "data", "--cache",
                         dir / "cache", "--log-file", dir / "log.txt"},
                        dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(e2e::ReadFile(dir / "log.txt"), HasSubstr("gaze-at: no active object is named"));
}

}  // namespace
