// The real binary on data folders that a crash, a bad disk or a curious user left odd: a
// truncated movie_files.json without a cached catalogue and the server down keeps every movie;
// a folder or a named pipe in place of a stored file neither crashes nor hangs the start-up,
// and SIGTERM still ends the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

// Launches the spherecast executable on a temporary data folder prepared by the test, then judges
// it by its exit status, the files left on disk and the log. Args turns the fixture's paths and a
// script into the command line; odd content has to be in place before the launch, since the
// start-up is what is under test. The first test lets e2e::Run wait for the exit. The second keeps
// a child alive, follows its log through WaitForLog and ends it with a signal.
class OddDataTest : public ::testing::Test {
  protected:
    OddDataTest() {
        engine::files::CreateDirectories(data);
        engine::files::CreateDirectories(cache + "/movie");
        // Nothing listens on port 1: the content server is down.
        engine::files::WriteText(hosts, R"({"notif_register": "", "cms_host": "http://127.0.0.1:1/",
                                            "movie_list": "api/movie_list"})");
    }
    std::vector<std::string> Args(const std::string& scriptText) {
        const std::string script = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(script, scriptText).ok());
        return {"--headless", "--script",        script, "--data",     data,           "--cache",
                cache,        "--host-settings", hosts,  "--log-file", dir / "log.txt"};
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    // Rereads the whole log about every 10 ms until the deadline, so it also matches text written
    // before the call. A log left by an earlier run has to be deleted first.
    bool WaitForLog(const std::string& text, double seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Must stay the first member: data, cache and hosts are initialised from it in declaration
    // order, before the constructor body writes to them.
    sctest::TempDir dir;
    std::string data = dir / "data";
    std::string cache = dir / "cache";
    std::string hosts = dir / "host_settings.json";
};

TEST_F(OddDataTest, ATruncatedStoreWithoutACatalogueKeepsEveryMovie) {
    const std::string movies = cache + "/movie";
    ASSERT_TRUE(engine::files::WriteText(movies + "/clip01.mp4", "one").ok());
    ASSERT_TRUE(engine::files::WriteText(movies + "/clip02.mp4", "two").ok());
    ASSERT_TRUE(engine::files::CreateDirectories(movies + "/saga"));
    ASSERT_TRUE(engine::files::WriteText(movies + "/saga/manifest.json", "{}").ok());
    // The text breaks off inside a key, so it cannot parse as JSON. It names clip01 alone, so
    // clip02 and saga can survive only if the folder itself is looked at.
    ASSERT_TRUE(engine::files::WriteText(
                    data + "/movie_files.json",
                    "{\"movie_file\": [{\"thumb\": \"clip01.png\", \"movie\": \"clip01.mp4\", \"la")
                    .ok());
    ASSERT_FALSE(engine::files::PathExists(data + "/movie_list.json"));

    auto run =
        e2e::Run(e2e::SpherecastBinary(), Args("wait-scene Initializer 60\nquit\n"), dir.path());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    EXPECT_EQ(e2e::ReadFile(movies + "/clip01.mp4"), "one");
    EXPECT_EQ(e2e::ReadFile(movies + "/clip02.mp4"), "two");
    EXPECT_TRUE(engine::files::FileExists(movies + "/saga/manifest.json"));
    const std::string stored = e2e::ReadFile(data + "/movie_files.json");
    // The quotes are part of the search, so a name counts only as a complete JSON string.
    for (const char* name : {"\"clip01.mp4\"", "\"clip02.mp4\"", "\"saga\""})
        EXPECT_THAT(stored, HasSubstr(name));
    EXPECT_THAT(Log(), HasSubstr("movie_files.json is unreadable"));
    EXPECT_THAT(Log(), HasSubstr("kept clip02.mp4"));

    // The next start reads the rebuilt store and still deletes nothing.
    auto again =
        e2e::Run(e2e::SpherecastBinary(), Args("wait-scene Initializer 60\nquit\n"), dir.path());
    ASSERT_EQ(again.status, 0) << again.err << Log();
    // Compares whole lists, so a lost movie and an unexpected extra file both fail.
    EXPECT_EQ(engine::files::ListFiles(movies),
              (std::vector<std::string>{"clip01.mp4", "clip02.mp4"}));
    EXPECT_EQ(engine::files::ListDirectories(movies), std::vector<std::string>{"saga"});
}

TEST_F(OddDataTest, AFolderOrAPipeInPlaceOfAStoredFileNeitherCrashesNorHangs) {
    for (const char* file : {"config.json", "movie_files.json", "movie_list.json"}) {
        for (bool pipe : {false, true}) {
            SCOPED_TRACE(std::string(file) + (pipe ? " as a pipe" : " as a folder"));
            engine::files::DeleteDirectory(data);
            ASSERT_TRUE(engine::files::CreateDirectories(data));
            // Without this the wait below could match the previous round's line before the new
            // child has started.
            engine::files::DeleteFile(dir / "log.txt");
            const std::string path = data + "/" + file;
            if (pipe) {
                // Opening a pipe for reading normally blocks until a writer opens it, and none
                // does here, so a plain blocking open would hang.
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            } else {
                // The inner folder keeps the path from being an empty directory, which a simple
                // remove would clear away.
                ASSERT_TRUE(engine::files::CreateDirectories(path + "/inside"));
            }
            // The script's final wait of 1e9 seconds keeps the run alive, so the signal is what
            // ends it.
            e2e::ChildProcess child;
            ASSERT_TRUE(child.Start(e2e::SpherecastBinary(),
                                    Args("wait-scene Initializer 60\nwait 1e9\n"), dir.path()));
            EXPECT_TRUE(WaitForLog("info: initializer\n", 60))
                << "the start-up did not get through\n"
                << child.Stderr() << Log();
            EXPECT_THAT(Log(), HasSubstr(path));
            child.Signal(SIGTERM);
            auto status = child.Wait(30);
            ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the run";
            EXPECT_EQ(*status, 0) << child.Stderr() << Log();
            EXPECT_THAT(Log(), HasSubstr("info: SIGTERM received\n"));
        }
    }
}

}  // namespace
