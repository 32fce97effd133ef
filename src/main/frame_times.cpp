#include "main/frame_times.h"

#include <algorithm>
#include <cmath>

void FrameTimes::Add(double seconds) {
    const double ms = std::max(0.0, seconds * 1000.0);
    const int bin = std::min(kBins - 1, static_cast<int>(ms / kBinMs));
    ++_bins[static_cast<size_t>(bin)];
    ++_frames;
    if (ms > 33.0) ++_over33;
    _worstMs = std::max(_worstMs, ms);
}

double FrameTimes::RankMs(int64_t rank) const {
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += _bins[static_cast<size_t>(i)];
        // The last bin holds every longer frame: all it can say is the worst.
        if (seen >= rank) return i == kBins - 1 ? _worstMs : std::min(_worstMs, (i + 1) * kBinMs);
    }
    return _worstMs;
}

FrameTimeSummary FrameTimes::Take() {
    FrameTimeSummary s;
    s.frames = _frames;
    if (_frames > 0) {
        // Nearest rank: the smallest time that this share of the frames does not exceed.
        s.medianMs = RankMs(static_cast<int64_t>(std::ceil(0.5 * static_cast<double>(_frames))));
        s.p99Ms = RankMs(static_cast<int64_t>(std::ceil(0.99 * static_cast<double>(_frames))));
        s.worstMs = _worstMs;
        s.over33Ms = _over33;
    }
    _bins.fill(0);
    _frames = 0;
    _over33 = 0;
    _worstMs = 0;
    return s;
}
