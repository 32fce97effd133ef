// Sixteen fresh starts at once against the reference server: each must reach the start scene
// within its script's time-outs. The first start saves the catalogue and the movie store with
// fsync on workers; frame time follows real time meanwhile, so a time-out of 30 means 30 real
// seconds however slow the disk is under the parallel load, and the outcome never depends on
// a race between the frame clock and the workers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <thread>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

constexpr int kRuns = 16;

TEST(FreshStartTest, SixteenParallelFreshStartsReachTheStartScene) {
    sctest::TempDir dir;
    const std::string bin = sctest::BinaryDir();
    auto made =
        e2e::Run(bin + "/tools/spherecast-demo-content", {"--out", dir / "content"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;

    e2e::ChildProcess server;
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "server").ok());
    ASSERT_TRUE(server.Start(
        bin + "/server/spherecast-server",
        {"--content", dir / "content", "--port", "0", "--db", dir / "server/reg.sqlite3"},
        dir / "server"));
    const int port = e2e::WaitForServerPort(server, 60);
    ASSERT_GT(port, 0) << server.Stderr();

    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_TRUE(engine::files::WriteText(dir / "hosts.json",
                                         "{\"notif_register\": \"" + base +
                                             "api/register\", \"cms_host\": \"" + base +
                                             "\", \"movie_list\": \"api/movie_list\"}\n")
                    .ok());
    ASSERT_TRUE(
        engine::files::WriteText(dir / "script.txt",
                                 "wait-log \"FileListPath\" 30\nwait-scene Initializer 30\nquit\n")
            .ok());

    std::vector<std::unique_ptr<e2e::ChildProcess>> runs;
    for (int i = 0; i < kRuns; ++i) {
        const std::string run = dir / ("run" + std::to_string(i));
        ASSERT_TRUE(engine::files::CreateDirectories(run).ok());
        auto child = std::make_unique<e2e::ChildProcess>();
        ASSERT_TRUE(child->Start(
            e2e::SpherecastBinary(),
            {"--headless", "--script", dir / "script.txt", "--host-settings", dir / "hosts.json",
             "--data", run + "/data", "--cache", run + "/cache", "--log-file", run + "/log.txt"},
            run));
        runs.push_back(std::move(child));
    }
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE(i);
        const std::string run = dir / ("run" + std::to_string(i));
        auto status = runs[static_cast<size_t>(i)]->Wait(120);
        ASSERT_TRUE(status.has_value()) << "still running";
        const std::string log = e2e::ReadFile(run + "/log.txt");
        EXPECT_EQ(*status, 0) << log;
        EXPECT_THAT(log, HasSubstr("info: initializer\n"));
        EXPECT_THAT(log, HasSubstr("save " + run + "/data/movie_list.json"));
        EXPECT_TRUE(engine::files::FileExists(run + "/data/config.json"))
            << "written by the quit hooks";
    }
    server.Signal(SIGTERM);
    server.Wait(30);
}

}  // namespace
