// A published folder served by spherecast-server to the real application: a headless run
// downloads and plays a published plain movie, and a published branching movie through its
// gaze journey (the choice offered, the left picture taken by a dwell, its section played).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "publish/publish_fixture.h"
#include "support/child_process.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Menu path of the movie panels without an index; Press() adds the index and the thumbnail, so
// index 1 ends in "VRMoviePanel[1]/Thumbnail".
constexpr const char* kMovieList =
    "MovieMenu/VRMovieList/MoviePanelParent/menu_panels/VRMoviePanel";

// SetUp() runs anew for each test: it publishes both movies, checks the result, starts a server on
// it and writes the settings that lead the application there. The tests then only run a script and
// look at the log and the files left behind. A failed ASSERT in SetUp() keeps the test body from
// running.
class RoundTrip : public pubtest::PublishTest {
  protected:
    void SetUp() override {
        PublishTest::SetUp();
        pubtest::MakeMovie(Source() + "/harbour.mp4", {512, 256, 48, false});
        // Section 0 offers the choice at once and runs long enough for the slide-in, a dwell
        // press and the switch 2 s later.
        pubtest::MakeMovie(Source() + "/fork_start.mp4", {512, 256, 24 * 8, false});
        pubtest::MakeMovie(Source() + "/fork_left.mp4", {512, 256, 48, false});
        pubtest::MakeMovie(Source() + "/fork_right.mp4", {512, 256, 48, false});
        // The titles must match those given to Press(), which waits for them in the log. The
        // numbers in "next" index the sections from 0, left choice first: 1 is fork_left.mp4 and 2
        // is fork_right.mp4.
        Describe(R"([[movie]]
id = "harbour"
date = 2026-12-20
title = "Harbour Walk"

[[movie]]
id = "fork"
date = 2026-12-10
title = "Forked Road"
[[movie.section]]
file = "fork_start.mp4"
choice_at = 0
next = [1, 2]
[[movie.section]]
file = "fork_left.mp4"
[[movie.section]]
file = "fork_right.mp4"
)");
        auto run = Publish();
        ASSERT_EQ(run.status, 0) << run.err;
        auto check = Check(Content());
        ASSERT_EQ(check.status, 0) << check.out;

        // The run gets this folder as --data, so the configuration has to be in place before the
        // application starts.
        ASSERT_TRUE(engine::files::CreateDirectories(dir / "data").ok());
        ASSERT_TRUE(engine::files::WriteText(
                        dir / "data/config.json",
                        R"({"version": 1, "lang": 1, "region": 1, "lens": 1, "notifyState": 1,)"
                        R"( "notifUserID": "", "notifRegisterID": "", "fcmTopics": []})")
                        .ok());
        ASSERT_TRUE(engine::files::CreateDirectories(dir / "server").ok());
        // Port 0 lets the system pick a free port, so the number is known only once the server is
        // up, and the host settings must be written after that.
        ASSERT_TRUE(server.Start(
            sctest::BinaryDir() + "/server/spherecast-server",
            {"--content", Content(), "--port", "0", "--db", dir / "server/reg.sqlite3"},
            dir / "server"));
        const int port = e2e::WaitForServerPort(server, 60);
        ASSERT_GT(port, 0) << server.Stderr();
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        // The base ends in a slash. The first two settings carry the whole address, while
        // movie_list is only a path relative to it.
        ASSERT_TRUE(engine::files::WriteText(dir / "hosts.json",
                                             "{\"notif_register\": \"" + base +
                                                 "api/register\", \"cms_host\": \"" + base +
                                                 "\", \"movie_list\": \"api/movie_list\"}\n")
                        .ok());
    }

    // Data and cache folders stay between calls, but the script and log are new each time. The
    // write is checked with EXPECT because ASSERT needs a function that returns void.
    e2e::RunResult RunHeadless(const std::string& script) {
        EXPECT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
        // Log() must not see lines of an earlier run. Removing a file that does not exist is no
        // error, so the first run passes here too.
        fs::remove(dir / "log.txt");
        return e2e::Run(
            e2e::SpherecastBinary(),
            {"--headless", "--script", dir / "script.txt", "--host-settings", dir / "hosts.json",
             "--data", dir / "data", "--cache", dir / "cache", "--log-file", dir / "log.txt"},
            dir.path(), 420);
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }

    // A member, because the server has to outlive SetUp() and answer during the test body.
    e2e::ChildProcess server;
};

// The menu, then a press on the movie's thumbnail.
std::string Press(int index, const std::string& title) {
    // The scene alone is not enough: the script also waits for the list to be shown before it
    // gazes at a panel.
    return "wait-scene MovieMenu 60\n"
           "wait-log \"movie list shown\" 60\n"
           "gaze-at " +
           std::string(kMovieList) + "[" + std::to_string(index) +
           "]/Thumbnail\n"
           "wait-log \"PressMovie " +
           title +
           "\" 10\n"
           "wait-scene MoviePlayer 180\n";
}

TEST_F(RoundTrip, ThePublishedPlainMovieIsDownloadedAndPlayedToItsEnd) {
    // After the first picture no step leaves the player, so the return to the menu comes from the
    // movie's own end.
    auto run = RunHeadless(Press(1, "Harbour Walk") +
                           "wait-log \"MoviePlayer: first picture of \" 60\n"
                           "wait-scene MovieMenu 240\n"
                           "wait-log \"movie list shown\" 60\n"
                           "quit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("ChangeScene MoviePlayer Harbour Walk"));
    // An ASSERT, since file_size() throws when the file is missing.
    ASSERT_TRUE(fs::exists(dir / "cache/movie/harbour.mp4"));
    EXPECT_EQ(fs::file_size(dir / "cache/movie/harbour.mp4"),
              fs::file_size(Source() + "/harbour.mp4"));
    EXPECT_THAT(e2e::ReadFile(dir / "data/movie_files.json"), HasSubstr("\"harbour.mp4\""));
    EXPECT_TRUE(fs::exists(dir / "cache/thumb/harbour_en.png"));
}

TEST_F(RoundTrip, ThePublishedBranchingMovieOffersItsChoiceAndPlaysTheSectionTaken) {
    // Sections are logged under the movie's id and their index, not their source names:
    // fork_start.mp4 appears as fork_0.mp4 and fork_left.mp4 as fork_1.mp4.
    auto run = RunHeadless(
        Press(0, "Forked Road") +
        "wait-log \"MoviePlayer: section 0 fork_0.mp4\" 30\n"
        "wait-log \"Tallowby2018: section 0 offers section 1 on the left and section 2 on the "
        "right\" 60\n"
        "gaze-at MoviePlayer/Tallowby2018/LeftButton\n"
        "wait-log \"Tallowby2018: section 0: the left choice is taken; section 1 follows\" 30\n"
        "look 70 0\n"
        "wait-log \"MoviePlayer: section 1 fork_1.mp4\" 60\n"
        "wait-scene MovieMenu 120\n"
        "wait-log \"movie list shown\" 60\n"
        "quit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("ChangeScene MoviePlayer Forked Road"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("MoviePlayer: section 2")));
    EXPECT_TRUE(fs::is_regular_file(dir / "cache/movie/fork/manifest.json"));
    // A branching movie is recorded by its folder name, where the plain one is recorded by its
    // file name.
    EXPECT_THAT(e2e::ReadFile(dir / "data/movie_files.json"), HasSubstr("\"fork\""));
}

}  // namespace
