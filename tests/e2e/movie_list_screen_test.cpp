// The menu moment with the real binary against the reference server and its demo content: the
// catalogue's thumbnails come down on their arc, the pager turns the page under the gaze, a
// gazed thumbnail hands its entry on; under Xvfb the screenshot shows the thumbnails in frames of
// their category colours, which are not in the picture before the list has come down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "e2e/menu_run.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

class MovieListRun : public e2e::MenuRun {
  protected:
    void SetUp() override {
        e2e::MenuRun::SetUp();
        StartServer();
    }
};

TEST_F(MovieListRun, TheListComesDownPagesUnderTheGazeAndHandsAPressedMovieOn) {
    const std::string list = e2e::MOVIE_LIST;
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt",
                                         "wait-scene MovieMenu 60\n"
                                         "wait-log \"movie list shown\" 30\n"
                                         "list-buttons\n"
                                         "gaze-at " +
                                             list +
                                             "/Navigations/Next\n"
                                             "wait-log \"movie list page 1 of category 0\" 10\n"
                                             "list-buttons\n"
                                             "gaze-at " +
                                             list +
                                             "/menu_panels/VRMoviePanel[0]/Thumbnail\n"
                                             "wait-log \"Press : \" 10\n"
                                             "quit\n")
                    .ok());
    auto args = Args(dir / "script.txt");
    args.insert(args.begin(), "--headless");
    auto run = e2e::Run(e2e::SpherecastBinary(), args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    // The first listing: six thumbnails, both labels, the next button and no previous one.
    const size_t second = log.find("movie list page 1");
    ASSERT_NE(second, std::string::npos);
    const std::string first = log.substr(0, second);
    EXPECT_THAT(first, HasSubstr("VRMoviePanel[5]/Thumbnail"));
    EXPECT_THAT(first, HasSubstr("LabelContainer/LabelClearward"));
    EXPECT_THAT(first, HasSubstr("Navigations/Next"));
    EXPECT_THAT(first, Not(HasSubstr("Navigations/Prev")));
    EXPECT_THAT(log.substr(second), HasSubstr("Navigations/Prev"));
    EXPECT_THAT(log, HasSubstr("PressMovie "));
}

TEST_F(MovieListRun, UnderXvfbTheMenuShowsTheThumbnailsInTheirCategoryFrames) {
    const std::string before = dir / "before.png", shot = dir / "menu.png";
    auto run = RunUnderXvfb(
        "wait-scene MovieMenu 60\n"
        "screenshot " +
        before +
        "\n"
        "wait-log \"movie list shown\" 30\n"
        "screenshot " +
        shot + "\nquit\n");
    if (run.status == -2) GTEST_SKIP() << "no xvfb-run";
    ASSERT_EQ(run.status, 0) << run.err << Log();
    if (Log().find("running headless") != std::string::npos)
        GTEST_SKIP() << "no window under Xvfb here";

    auto load = [](const std::string& path) {
        auto bytes = engine::files::ReadBytes(path);
        EXPECT_TRUE(bytes.ok()) << path;
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    };
    // Pixels within a few steps of a colour given in 0-255 channels.
    auto count = [](const engine::Texture2D& t, int r, int g, int b) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                const engine::Color c = t.GetPixel(x, y);
                if (std::abs(c.r * 255 - r) < 10 && std::abs(c.g * 255 - g) < 10 &&
                    std::abs(c.b * 255 - b) < 10)
                    ++n;
            }
        }
        return n;
    };
    auto pic = load(shot);
    auto first = load(before);
    ASSERT_TRUE(pic && first);
    const int clearward = count(*pic, 2, 177, 228), fun = count(*pic, 7, 186, 27);
    EXPECT_GT(clearward, 400) << "Clearward frames (2, 177, 228)";
    EXPECT_GT(fun, 400) << "Fun frames (7, 186, 27)";
    EXPECT_LT(count(*first, 2, 177, 228), clearward / 10) << "not there before the list came down";
    EXPECT_LT(count(*first, 7, 186, 27), fun / 10);
}

}  // namespace
