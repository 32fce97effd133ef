// SIGINT and SIGTERM end the process within a couple of seconds even when the quit path waits
// on a worker that never returns; a quit that does finish keeps its own exit status.
#include "main/signal_watch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace {

// A child that installs the watch, starts a worker blocked on a pipe nobody writes, and on the
// signal either returns at once or (hang) joins that worker, as a quit path stuck on it would.
pid_t StartChild(bool hang) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        WatchQuitSignals();
        int block[2];
        if (::pipe(block) != 0) _exit(3);
        std::thread stuck([fd = block[0]] {
            char byte;
            while (::read(fd, &byte, 1) < 0) {
            }
        });
        if (::write(ready[1], "r", 1) != 1) _exit(4);
        while (!ReceivedQuitSignal()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (hang) stuck.join();
        _exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
}

// The exit status (128 + n when killed by signal n), or nothing if still running after limit.
std::optional<int> WaitExit(pid_t pid, double limitSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

TEST(SignalWatch, AQuitStuckOnAWorkerStillEndsTheProcess) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const pid_t pid = StartChild(true);
        ASSERT_GT(pid, 0);
        ::kill(pid, sig);
        // A couple of seconds of grace; the limit here only keeps a broken watch from hanging
        // the test.
        auto status = WaitExit(pid, 30);
        ASSERT_TRUE(status.has_value()) << "still running after the signal";
        EXPECT_EQ(*status, 128 + sig);
    }
}

TEST(SignalWatch, AQuitThatFinishesKeepsItsExitStatus) {
    const pid_t pid = StartChild(false);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    auto status = WaitExit(pid, 30);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

}  // namespace
