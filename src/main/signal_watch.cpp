#include "main/signal_watch.h"

#include <atomic>
#include <csignal>

namespace {
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

extern "C" void OnQuitSignal(int sig) {
    g_signal.store(sig, std::memory_order_relaxed);
}
}  // namespace

void WatchQuitSignals() {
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
