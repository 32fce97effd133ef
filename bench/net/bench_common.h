#pragma once
// Helpers shared by the download and unpack benchmarks: sizes from the environment, memory
// figures from /proc, timing of shell commands, compressible test data.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace scbench {

// SPHERECAST_BENCH_BYTES overrides the size (e.g. 67108864 for a quick run); default 1 GiB.
inline uint64_t BenchBytes() {
    const char* v = std::getenv("SPHERECAST_BENCH_BYTES");
    return v && *v ? std::strtoull(v, nullptr, 10) : (uint64_t{1} << 30);
}

// A /proc/self/status field in KiB (VmRSS, VmHWM).
inline int64_t StatusKiB(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtoll(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// Starts a new peak-RSS window (Linux: writing 5 to clear_refs resets VmHWM to VmRSS).
inline void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Wall time of a shell command, or a negative value when it failed.
inline double TimeCommand(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    double s = Seconds(start);
    return rc == 0 ? s : -1;
}

// Fills buf with bytes that deflate to roughly half: runs of text-like symbols with noise.
inline void FillCompressible(char* buf, size_t n, uint64_t& seed) {
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned r = static_cast<unsigned>(seed >> 33);
        buf[i] = static_cast<char>((r & 0xF0) ? 'a' + (r % 16) : (r >> 8));
    }
}

}  // namespace scbench
