#pragma once
// Frame times of the window front end since the last look: a fixed histogram of 0.1 ms bins up
// to 250 ms plus the worst time exactly, so recording a frame never allocates and a look costs
// one pass over the bins.
#include <array>
#include <cstdint>

struct FrameTimeSummary {
    int64_t frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double worstMs = 0;
    int64_t over33Ms = 0;  // frames longer than 33 ms (two frames at 60 fps)
};

class FrameTimes {
  public:
    static constexpr double kBinMs = 0.1;
    static constexpr int kBins = 2500;  // 0 to 250 ms; longer frames go into the last bin

    void Add(double seconds);
    // The figures of the frames added since the last Take (or the start), and starts over.
    FrameTimeSummary Take();
    int64_t frames() const { return _frames; }

  private:
    // The upper edge of the bin holding the frame of this rank (1-based), capped at the worst.
    // Frames past the last bin are known only by the worst.
    double RankMs(int64_t rank) const;

    std::array<uint32_t, kBins> _bins{};
    int64_t _frames = 0;
    int64_t _over33 = 0;
    double _worstMs = 0;
};
