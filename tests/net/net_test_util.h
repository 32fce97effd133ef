#pragma once
// Polling helpers for network tests: real time, since transfers run on the network thread.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/net/web_request.h"

namespace sctest {

inline bool WaitFor(const std::function<bool()>& pred, double maxSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool WaitDone(const engine::WebRequest& r, double maxSeconds = 10) {
    return WaitFor([&] { return r.isDone(); }, maxSeconds);
}

inline std::string PatternBytes(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

}  // namespace sctest
