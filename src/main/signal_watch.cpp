#include "main/signal_watch.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");
int g_wakeFds[2] = {-1, -1};

extern "C" void OnQuitSignal(int sig) {
    // A second signal while the first is still being handled: the user insists.
    if (g_signal.exchange(sig, std::memory_order_relaxed) != 0) _exit(128 + sig);
    const int saved = errno;
    const char byte = 1;
    if (g_wakeFds[1] >= 0) (void)!::write(g_wakeFds[1], &byte, 1);
    errno = saved;
}

// Waits for the first signal, then gives the normal quit path kQuitGraceSeconds. A quit that
// hangs (a worker blocked in the file system, a join that never returns) must not keep the
// process alive, so after that the process ends at once.
void Watchdog() {
    char byte = 0;
    while (::read(g_wakeFds[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kQuitGraceSeconds));
    const int sig = g_signal.load(std::memory_order_relaxed);
    char line[128];
    const int n = std::snprintf(line, sizeof line,
                                "spherecast: the quit after signal %d did not finish within %g s; "
                                "ending now\n",
                                sig, kQuitGraceSeconds);
    if (n > 0) (void)!::write(STDERR_FILENO, line, static_cast<size_t>(n));
    _exit(128 + sig);
}
}  // namespace

void WatchQuitSignals() {
    if (g_wakeFds[0] < 0 && ::pipe(g_wakeFds) == 0) std::thread(Watchdog).detach();
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int ReceivedQuitSignal() {
    return g_signal.load(std::memory_order_relaxed);
}
