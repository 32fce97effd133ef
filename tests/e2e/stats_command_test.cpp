// The stats script command through the real binary: one line with the scene graph's objects and
// components and the resident memory; in the window also the OpenGL objects and the frame times
// since the previous stats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

const char* const kConfig =
    R"({"version":1,"lang":1,"region":0,"lens":1,"notifyState":1,"notifUserID":"",)"
    R"("notifRegisterID":"","fcmTopics":[]})";

class StatsCommandRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::files::CreateDirectories(dir / "data").ok());
        ASSERT_TRUE(engine::files::WriteText(dir / "data/config.json", kConfig).ok());
    }
    std::vector<std::string> Args(const std::string& text) {
        const std::string script = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(script, text).ok());
        return {"--script", script,        "--data",     dir / "data",
                "--cache",  dir / "cache", "--log-file", dir / "log.txt"};
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    // The whole line of the label's stats.
    std::string StatsLine(const std::string& label) const {
        const std::string log = Log();
        const size_t at = log.find("info: stats " + label + ":");
        if (at == std::string::npos) return "";
        return log.substr(at, log.find('\n', at) - at);
    }
    static long Figure(const std::string& line, const std::string& name) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(" " + name + " ([0-9.]+)"))) return -1;
        return static_cast<long>(std::stod(m[1]));
    }
    sctest::TempDir dir;
};

TEST_F(StatsCommandRun, HeadlessItCountsTheSceneGraphAndTheResidentMemory) {
    std::vector<std::string> args = Args("wait-scene MovieMenu 30\nstats menu\nstats\nquit\n");
    args.insert(args.begin(), "--headless");
    auto run = e2e::Run(e2e::SpherecastBinary(), args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string line = StatsLine("menu");
    ASSERT_FALSE(line.empty()) << Log();
    EXPECT_GT(Figure(line, "objects"), 10) << line;
    EXPECT_GT(Figure(line, "components"), Figure(line, "objects")) << line;
    // Even a sanitizer build's smallest run holds more than a few MiB.
    EXPECT_GT(Figure(line, "rss_kib"), 4096) << line;
    // What the allocator has handed out is part of what is resident (a sanitizer's own
    // allocator may leave it at 0).
    EXPECT_GE(Figure(line, "heap_kib"), 0) << line;
    EXPECT_LE(Figure(line, "heap_kib"), Figure(line, "rss_kib")) << line;
    EXPECT_THAT(line, HasSubstr("(headless: no GL objects, no frame times)"));
    EXPECT_FALSE(StatsLine("-").empty()) << "the label may be left out";
}

TEST_F(StatsCommandRun, MoreThanOneLabelIsRefusedBeforeTheRun) {
    std::vector<std::string> args = Args("stats one two\n");
    args.insert(args.begin(), "--headless");
    auto run = e2e::Run(e2e::SpherecastBinary(), args, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("usage: stats [LABEL]"));
}

TEST_F(StatsCommandRun, InTheWindowItAddsTheGlObjectsAndTheFrameTimesSinceTheLastStats) {
    const std::string xvfb = e2e::FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    std::vector<std::string> args = {
        "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", xvfb, "-a", "-s",
        "-screen 0 1280x720x24",   e2e::SpherecastBinary()};
    // Two seconds of real frames between the first and the second stats, none between the
    // second and the third (commands that finish at once cost no frame).
    for (const std::string& a : Args("wait-scene MovieMenu 60\nstats first\nwait 2\nstats second\n"
                                     "stats third\nquit\n"))
        args.push_back(a);
    auto run = e2e::Run("/usr/bin/env", args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    if (Log().find("running headless") != std::string::npos)
        GTEST_SKIP() << "no window under Xvfb here";
    const std::string second = StatsLine("second"), third = StatsLine("third");
    ASSERT_FALSE(second.empty()) << Log();
    ASSERT_FALSE(third.empty()) << Log();
    EXPECT_GT(Figure(second, "textures"), 1) << second;
    EXPECT_GT(Figure(second, "buffers"), 2) << second;
    EXPECT_GT(Figure(second, "programs"), 2) << second;
    EXPECT_GE(Figure(second, "framebuffers"), 0) << second;
    EXPECT_GE(Figure(second, "frames"), 1) << second;
    EXPECT_GE(Figure(second, "worst_ms"), Figure(second, "median_ms")) << second;
    EXPECT_GE(Figure(second, "p99_ms"), Figure(second, "median_ms")) << second;
    EXPECT_LE(Figure(second, "over_33ms"), Figure(second, "frames")) << second;
    EXPECT_EQ(Figure(third, "frames"), 0) << third;
    EXPECT_EQ(Figure(third, "objects"), Figure(second, "objects"));
}

}  // namespace
