/*
 * Sums CPU time, wall time, GL calls and draws over a set number of frames, then publishes the
 * averages. Start arms the meter, and each BeginFrame must be paired with an EndFrame, which
 * subtracts the stored start times.
 */
#include "main/frame_cost.h"

#include <cstdio>
#include <ctime>

namespace {

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

std::string FrameCost::Describe() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "frame cost%s: %d frames, per frame %.3f ms CPU, %.3f ms wall, %.1f GL calls, "
                  "%.1f draws",
                  empty ? " (empty)" : "", frames, cpuMs, wallMs, glCalls, draws);
    return text;
}

void FrameCostMeter::Start(int frames, bool empty) {
    // A count of zero or less leaves the meter inactive; starting again mid-way discards the
    // partial sums.
    _frames = _left = frames > 0 ? frames : 0;
    _empty = empty;
    _cpu = _wall = _calls = _draws = 0;
}

void FrameCostMeter::BeginFrame() {
    if (!active()) return;
    _cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    _wallStart = Seconds(CLOCK_MONOTONIC);
}

void FrameCostMeter::EndFrame(uint64_t glCalls, int draws) {
    if (!active()) return;
    _cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - _cpuStart;
    _wall += Seconds(CLOCK_MONOTONIC) - _wallStart;
    _calls += static_cast<double>(glCalls);
    _draws += draws;
    if (--_left > 0) return;
    const double n = _frames;
    // Here _frames is at least 1, so the division is sound. For example, 0.5 s of CPU over 100
    // frames gives 5 ms.
    _last = FrameCost{_frames, _empty, _cpu * 1000 / n, _wall * 1000 / n, _calls / n, _draws / n};
    ++_finished;
}
