// Subtitles: reading a two-hour SRT file, and the per-frame cost of the renderer, between two
// changes of the text (where a frame must neither draw nor allocate) and at a change (libass
// lays the text out and the frame is composited).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/video/subtitles/subtitle_files.h"
#include "engine/video/subtitles/subtitle_parsers.h"
#include "engine/video/subtitles/subtitle_renderer.h"
#include "engine/video/subtitles/subtitle_script.h"
#include "support/allocation_counter.h"

namespace subs = engine::video::subtitles;

namespace {

// 1800 cues of two lines, one every 4 s: two hours.
std::string LongSrt() {
    std::string text;
    char times[64];
    for (int i = 0; i < 1800; ++i) {
        const int s = i * 4;
        std::snprintf(times, sizeof times, "%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\n", s / 3600,
                      s / 60 % 60, s % 60, s / 3600, s / 60 % 60, s % 60 + 2);
        text += std::to_string(i + 1) + "\n" + times +
                "A line of the film's dialogue, as long as most\nand a second one under it\n\n";
    }
    return text;
}

void BM_ReadSrtOfTwoHours(benchmark::State& state) {
    const std::string text = LongSrt();
    for (auto _ : state) {
        auto track = subs::TrackFromBytes("film.srt", text);
        benchmark::DoNotOptimize(track);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSrtOfTwoHours)->Unit(benchmark::kMillisecond);

struct Loaded {
    subs::SubtitleRenderer renderer;
    std::vector<uint8_t> pixels;
    Loaded() : pixels(size_t{subs::kFrameWidth} * subs::kFrameHeight * 4) {
        renderer.Load({*subs::TrackFromBytes("film.srt", LongSrt())});
        renderer.Select(0);
    }
};

void BM_FrameBetweenChanges(benchmark::State& state) {
    Loaded l;
    l.renderer.Update(1000, l.pixels.data());  // the cue of 0 to 2.5 s drawn
    int64_t ms = 1000;
    const uint64_t before = scbench::AllocationCount();
    for (auto _ : state) {
        // 60 frames a second inside the cue.
        ms = ms >= 2400 ? 1000 : ms + 16;
        benchmark::DoNotOptimize(l.renderer.Update(ms, l.pixels.data()));
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(scbench::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameBetweenChanges);

void BM_FrameAtAChange(benchmark::State& state) {
    Loaded l;
    int64_t cue = 0;
    for (auto _ : state) {
        // Each frame shows another cue: every one is drawn.
        cue = (cue + 1) % 1800;
        benchmark::DoNotOptimize(l.renderer.Update(cue * 4000 + 1000, l.pixels.data()));
    }
}
BENCHMARK(BM_FrameAtAChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
