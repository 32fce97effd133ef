// The real binary from a data folder of its own: the start scene waits for the loading view and
// then moves on, into the wizard on a first run and into the menu once config.json is complete.
// Under Xvfb, a screenshot taken while the view loads shows its progress indicator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

class FirstLoadingRun : public ::testing::Test {
  protected:
    e2e::RunResult Run(const std::string& text) {
        const std::string script = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(script, text).ok());
        return e2e::Run(e2e::SpherecastBinary(),
                        {"--headless", "--script", script, "--data", dir / "data", "--cache",
                         dir / "cache", "--log-file", dir / "log.txt"},
                        dir.path());
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    sctest::TempDir dir;
};

TEST_F(FirstLoadingRun, AFreshDataFolderReachesTheSettingWizardAfterTheLoadingView) {
    auto run =
        Run("wait-scene Initializer 20\nwait-log CompleteOpen 20\nwait-scene SettingWizard "
            "20\nlist-buttons\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, Not(HasSubstr("first loading is null")));
    // The order of the start-up: the start scene, the view opens, the configuration is checked.
    const size_t initializer = log.find("info: initializer");
    const size_t opened = log.find("info: CompleteOpen");
    const size_t wizard = log.find("LoadPrefabAsync Prefabs/SettingWizard");
    ASSERT_NE(initializer, std::string::npos);
    ASSERT_NE(opened, std::string::npos);
    ASSERT_NE(wizard, std::string::npos);
    EXPECT_LT(initializer, opened);
    EXPECT_LT(opened, wizard);
    EXPECT_THAT(log, HasSubstr("info: Config -1 -1 -1"));
    // The wizard's buttons are still off while it opens: only the stage's own three buttons can
    // be pressed.
    EXPECT_THAT(log, HasSubstr("info: button Stage/StageMenu/BtnSetting yaw "));
    EXPECT_THAT(log, HasSubstr("info: button Stage/StageMenu/BtnPlaneta yaw "));
    EXPECT_THAT(log, HasSubstr("info: button Stage/StageMenu/BtnTutorial yaw "));
    EXPECT_THAT(log, HasSubstr("info: buttons listed: 3"));
}

TEST_F(FirstLoadingRun, ListButtonsTakesNoArguments) {
    auto run = Run("list-buttons now\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(Log(), HasSubstr("list-buttons takes no arguments"));
}

TEST_F(FirstLoadingRun, ACompleteConfigurationReachesTheMovieMenuInItsOpeningMode) {
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "data").ok());
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "data/config.json",
                    R"({"version": 1, "lang": 1, "region": 1, "lens": 1, "notifyState": 1,)"
                    R"( "notifUserID": "", "notifRegisterID": "", "fcmTopics": []})")
                    .ok());
    auto run = Run("wait-scene MovieMenu 30\nexpect-scene MovieMenu\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("info: Config 1 1 1"));
    EXPECT_THAT(log, HasSubstr("StartOpeningMode"));
    EXPECT_THAT(log, Not(HasSubstr("Prefabs/SettingWizard")));
}

TEST_F(FirstLoadingRun, UnderXvfbTheLoadingViewShowsItsProgressRing) {
    const std::string xvfb = e2e::FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    const std::string shot = dir / "loading.png", before = dir / "before.png";
    const std::string script = dir / "script.txt";
    // The ring fades in 1.5 s after the start and stays fully in for 0.8 s after that.
    ASSERT_TRUE(engine::files::WriteText(script,
                                         "wait-scene Initializer 20\n"
                                         "screenshot " +
                                             before +
                                             "\n"
                                             "wait-log \"first loading indicator shown\" 20\n"
                                             "screenshot " +
                                             shot + "\nquit\n")
                    .ok());
    auto run =
        e2e::Run("/usr/bin/env",
                 {"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", xvfb, "-a", "-s",
                  "-screen 0 1280x720x24", e2e::SpherecastBinary(), "--script", script, "--data",
                  dir / "data", "--cache", dir / "cache", "--log-file", dir / "log.txt"},
                 dir.path());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    if (Log().find("running headless") != std::string::npos)
        GTEST_SKIP() << "no window under Xvfb here";

    auto load = [](const std::string& path) {
        auto bytes = engine::files::ReadBytes(path);
        EXPECT_TRUE(bytes.ok()) << path;
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    };
    auto pic = load(shot);
    auto first = load(before);
    ASSERT_TRUE(pic && first);
    // Bright pixels of the ring (white arc, faint track) around the middle of the view, where
    // the backdrop alone is dark blue.
    auto brightNearMiddle = [](const engine::Texture2D& t) {
        int bright = 0;
        const int cx = t.width() / 2, cy = t.height() / 2;
        for (int y = cy - 90; y < cy + 70; ++y)
            for (int x = cx - 80; x < cx + 80; ++x) {
                const engine::Color c = t.GetPixel(x, y);
                if (std::min({c.r, c.g, c.b}) > 0.75f) ++bright;
            }
        return bright;
    };
    EXPECT_GT(brightNearMiddle(*pic), 40) << "the ring's filled arc";
    EXPECT_EQ(brightNearMiddle(*first), 0) << "no ring before it fades in";
    // The backdrop covers the view: the corners are night blue, not the camera's black.
    const engine::Color corner = pic->GetPixel(40, pic->height() - 40);
    EXPECT_GT(corner.b, corner.r);
    EXPECT_GT(corner.b, 0.03f);
}

}  // namespace
