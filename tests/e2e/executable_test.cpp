// The spherecast binary driven by scripts: exit statuses, log file, script errors, signals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class ExecutableTest : public ::testing::Test {
  protected:
    std::string ScriptFile(const std::string& text) {
        std::string path = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(path, text).ok());
        return path;
    }
    std::vector<std::string> Args(const std::string& scriptText) {
        return {"--headless", "--script",    ScriptFile(scriptText), "--data",       dir / "data",
                "--cache",    dir / "cache", "--log-file",           dir / "log.txt"};
    }
    e2e::RunResult RunScript(const std::string& scriptText) {
        return e2e::Run(e2e::SpherecastBinary(), Args(scriptText), dir.path());
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }

    sctest::TempDir dir;
};

TEST_F(ExecutableTest, WaitThenQuitExitsCleanlyAndWritesTheLogFile) {
    auto run = RunScript("# a short run\nwait 2   # frame-clock seconds\n\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;

    std::string log = Log();
    EXPECT_THAT(log, HasSubstr("info: spherecast started\n"));
    EXPECT_THAT(log, HasSubstr("info: quit\n"));
    std::istringstream lines(log);
    std::regex shape(R"(\[[0-9]+\.[0-9]{3}\] (info|warning|error): .+)");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
    }
    EXPECT_GE(count, 2);
    EXPECT_TRUE(engine::files::DirectoryExists(dir / "data"));
    EXPECT_TRUE(engine::files::DirectoryExists(dir / "cache"));
}

// Folders given relative to the working folder are used as the absolute folders they name (a
// launched movie was looked for inside the packed assets when the cache folder was relative).
TEST_F(ExecutableTest, RelativeFoldersAreTakenFromTheWorkingFolder) {
    std::string script = ScriptFile("wait 0.1\nquit\n");
    std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    auto run = e2e::Run(e2e::SpherecastBinary(),
                        {"--headless", "--script", script, "--data", "rel/data", "--cache",
                         "./rel/../rel/cache", "--log-file", dir / "log.txt"},
                        dir.path());
    std::filesystem::current_path(before);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string log = Log();
    EXPECT_THAT(log, HasSubstr("DataPath : " + (dir / "rel/data")));
    EXPECT_THAT(log, HasSubstr("CachePath : " + (dir / "rel/cache")));
    EXPECT_TRUE(engine::files::DirectoryExists(dir / "rel/data"));
    EXPECT_TRUE(engine::files::DirectoryExists(dir / "rel/cache"));
}

TEST_F(ExecutableTest, ScriptWithoutQuitQuitsAtItsEnd) {
    auto run = RunScript("pause\nresume\nwait 0.25");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(Log(), HasSubstr("info: quit\n"));
}

// Every line is checked before anything runs: the application never starts.
TEST_F(ExecutableTest, BadScriptLinesEndTheRunBeforeItStarts) {
    struct Case {
        const char* script;
        const char* where;
        const char* reason;
    } cases[] = {
        {"wait 1\n\n  jump 5   # no such command\nquit\n", ":3: \"jump 5\"",
         "unknown command \"jump\""},
        {"wait abc\n", ":1: \"wait abc\"", "usage: wait SECONDS"},
        {"wait\n", ":1: \"wait\"", "usage: wait SECONDS"},
        {"wait -1\n", ":1:", "usage: wait SECONDS"},
        {"wait 1 2\n", ":1:", "usage: wait SECONDS"},
        {"quit\nwait-log \"never closed\n", ":2:", "unterminated quote"},
        {"wait-log \"x\" soon\n", ":1:", "usage: wait-log TEXT [TIMEOUT]"},
        {"wait-log\n", ":1:", "usage: wait-log TEXT [TIMEOUT]"},
        {"pause now\n", ":1: \"pause now\"", "pause takes no arguments"},
        {"frame-cost\n", ":1:", "usage: frame-cost FRAMES [empty]"},
        {"frame-cost 0\n", ":1:", "usage: frame-cost FRAMES [empty]"},
        {"frame-cost 100001\n", ":1:", "usage: frame-cost FRAMES [empty]"},
        {"frame-cost 5x\n", ":1:", "usage: frame-cost FRAMES [empty]"},
        {"frame-cost 5 full\n", ":1:", "usage: frame-cost FRAMES [empty]"},
        {"frame-cost 5 empty now\n", ":1:", "usage: frame-cost FRAMES [empty]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto run = RunScript(c.script);
        EXPECT_EQ(run.status, 1);
        std::string where = dir / "script.txt" + c.where;
        EXPECT_THAT(run.err, HasSubstr(where));
        EXPECT_THAT(run.err, HasSubstr(c.reason));
        std::string log = Log();
        EXPECT_THAT(log, HasSubstr("error: " + where));
        EXPECT_THAT(log, Not(HasSubstr("spherecast started")));
    }
}

TEST_F(ExecutableTest, WaitLogTimeoutFailsTheRunAndSaysWhy) {
    auto run = RunScript("wait-log \"a line nobody logs\" 0.5\nquit\n");
    EXPECT_EQ(run.status, 1);
    std::string reason =
        ":1: wait-log timed out after 0.5 s: no log line contains \"a line nobody logs\"";
    EXPECT_THAT(run.err, HasSubstr(reason));
    EXPECT_THAT(Log(), HasSubstr(reason));
    EXPECT_THAT(Log(), HasSubstr("info: quit\n"));  // the shutdown is still the clean one
    EXPECT_TRUE(engine::files::FileExists(dir / "data/config.json")) << "the quit hooks ran";
}

// Quoted text keeps its blanks and its '#'; each match moves past the line it matched, so the
// same line cannot satisfy two waits.
TEST_F(ExecutableTest, WaitLogMatchesQuotedTextOncePerLine) {
    auto run = RunScript("wait-log \"spherecast started\"  # the default entry logs it\nquit\n");
    EXPECT_EQ(run.status, 0) << run.err;

    run = RunScript("wait-log \"spherecast started\"\nwait-log \"spherecast started\" 0.5\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(":2: wait-log timed out"));

    run = RunScript("wait-log \"no # comment here\" 0.25\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("no log line contains \"no # comment here\""));
}

// A window run is built while its window's driver loads; when the window then cannot open (a
// display is named but nothing answers there, or none is named and SDL would only offer a window
// nobody sees), the run goes on headless on the fixed clock: a 30 s wait is 1800 quick frames,
// where the wall clock would take 30 s and a clock that never moved would never end.
TEST_F(ExecutableTest, AWindowThatCannotOpenGoesOnHeadlessOnTheFixedClock) {
    struct Case {
        const char* name;
        const char* display;  // null: not set
    };
    const Case cases[] = {{"a display nobody answers at", ":2876"}, {"no display named", nullptr}};
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string saved = oldDisplay ? oldDisplay : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display) {
            setenv("DISPLAY", c.display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        std::vector<std::string> args = Args("wait 30\nquit\n");
        args.erase(args.begin());  // no --headless: a window is asked for
        auto run = e2e::Run(e2e::SpherecastBinary(), args, dir.path(), 20);
        EXPECT_EQ(run.status, 0) << run.err;  // no ASSERT: DISPLAY is put back below
        std::string log = Log();
        EXPECT_THAT(log, HasSubstr("running headless"));
        EXPECT_THAT(log, HasSubstr("info: spherecast started\n"));
        EXPECT_THAT(log, HasSubstr(": headless, rig"));
        EXPECT_THAT(log, HasSubstr("info: quit\n"));
    }
    if (oldDisplay) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

TEST_F(ExecutableTest, VersionHelpAndBadUsage) {
    auto run = e2e::Run(e2e::SpherecastBinary(), {"--version"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr(engine::Application::version()));

    run = e2e::Run(e2e::SpherecastBinary(), {"--help"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("--script"));

    for (std::vector<std::string> args : {std::vector<std::string>{"--rig", "tablet"},
                                          {"--no-such-option"},
                                          {"--script", dir / "missing.txt"}}) {
        SCOPED_TRACE(args[0]);
        run = e2e::Run(e2e::SpherecastBinary(), args, dir.path());
        EXPECT_EQ(run.status, 2);
    }
}

bool WaitForLogText(const std::string& path, const std::string& text, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (e2e::ReadFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(ExecutableTest, QuitSignalsEndALongRunCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        engine::files::DeleteFile(dir / "log.txt");
        e2e::ChildProcess child;
        // Frame time runs far ahead of wall time headless, so the wait must be very long.
        ASSERT_TRUE(child.Start(e2e::SpherecastBinary(), Args("wait 1e9\nquit\n"), dir.path()));
        ASSERT_TRUE(WaitForLogText(dir / "log.txt", "spherecast started", 60)) << child.Stderr();
        child.Signal(sig);
        auto status = child.Wait(30);
        ASSERT_TRUE(status.has_value()) << "still running after the signal";
        EXPECT_EQ(*status, 0) << child.Stderr();
        std::string log = Log();
        EXPECT_THAT(log, HasSubstr(sig == SIGTERM ? "info: SIGTERM received\n"
                                                  : "info: SIGINT received\n"));
        EXPECT_THAT(log, HasSubstr("info: quit\n"));
    }
}

}  // namespace
