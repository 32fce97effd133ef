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

#include "e2e/child_process.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

const char* LIST = "MovieMenu/VRMovieList/MoviePanelParent";

int WaitForPort(e2e::ChildProcess& server, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::regex listening(R"(listening on http://127\.0\.0\.1:([0-9]+))");
    while (std::chrono::steady_clock::now() < end) {
        std::smatch m;
        const std::string out = server.Stdout();
        if (std::regex_search(out, m, listening)) return std::stoi(m[1]);
        if (server.Wait(0).has_value()) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

std::string Which(const char* program) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + program;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

class MovieListRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string bin = sctest::BinaryDir();
        auto made = e2e::Run(bin + "/tools/spherecast-demo-content", {"--out", dir / "content"}, dir.path());
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_TRUE(engine::files::CreateDirectories(dir / "server").ok());
        ASSERT_TRUE(server.Start(bin + "/server/spherecast-server",
                                 {"--content", dir / "content", "--port", "0", "--db", dir / "server/reg.sqlite3"},
                                 dir / "server"));
        const int port = WaitForPort(server, 60);
        ASSERT_GT(port, 0) << server.Stderr();
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        ASSERT_TRUE(engine::files::WriteText(dir / "hosts.json", "{\"notif_register\": \"" + base +
                                                                     "api/register\", \"cms_host\": \"" + base +
                                                                     "\", \"movie_list\": \"api/movie_list\"}\n")
                        .ok());
        // A finished first run, so the start scene leads into the menu.
        ASSERT_TRUE(engine::files::CreateDirectories(dir / "data").ok());
        ASSERT_TRUE(engine::files::WriteText(dir / "data/config.json",
                                             R"({"version": 1, "lang": 1, "region": 1, "lens": 1, "notifyState": 1,)"
                                             R"( "notifUserID": "", "notifRegisterID": "", "fcmTopics": []})")
                        .ok());
    }
    std::vector<std::string> Args(const std::string& script) {
        return {"--script", script, "--host-settings", dir / "hosts.json", "--data", dir / "data",
                "--cache", dir / "cache", "--log-file", dir / "log.txt"};
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }

    sctest::TempDir dir;
    e2e::ChildProcess server;
};

TEST_F(MovieListRun, TheListComesDownPagesUnderTheGazeAndHandsAPressedMovieOn) {
    const std::string list = LIST;
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt",
                                         "wait-scene MovieMenu 60\n"
                                         "wait-log \"movie list shown\" 30\n"
                                         "list-buttons\n"
                                         "gaze-at " + list + "/Navigations/Next\n"
                                         "wait-log \"movie list page 1 of category 0\" 10\n"
                                         "list-buttons\n"
                                         "gaze-at " + list + "/menu_panels/VRMoviePanel[0]/Thumbnail\n"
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
    EXPECT_THAT(log, HasSubstr("the launch sequence is not built yet"));
}

TEST_F(MovieListRun, UnderXvfbTheMenuShowsTheThumbnailsInTheirCategoryFrames) {
    const std::string xvfb = Which("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    const std::string before = dir / "before.png", shot = dir / "menu.png";
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt", "wait-scene MovieMenu 60\n"
                                                             "screenshot " + before + "\n"
                                                             "wait-log \"movie list shown\" 30\n"
                                                             "screenshot " + shot + "\nquit\n")
                    .ok());
    std::vector<std::string> args = {"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", xvfb, "-a", "-s",
                                     "-screen 0 1280x720x24", e2e::SpherecastBinary()};
    for (const auto& a : Args(dir / "script.txt")) args.push_back(a);
    auto run = e2e::Run("/usr/bin/env", args, dir.path(), 240);
    ASSERT_EQ(run.status, 0) << run.err << Log();
    if (Log().find("running headless") != std::string::npos) GTEST_SKIP() << "no window under Xvfb here";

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
                if (std::abs(c.r * 255 - r) < 10 && std::abs(c.g * 255 - g) < 10 && std::abs(c.b * 255 - b) < 10) ++n;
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
