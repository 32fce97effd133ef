// Decode throughput: the movie player's decoder (its thread, frame threading with N threads,
// pictures taken off the queue as fast as they come) against `ffmpeg -threads N -i FILE -f null -`
// on the same 3840 x 1920 H.264 file, made here with FFmpeg's own encoder. Each row reports the
// pictures per second of both and their ratio (ours / ffmpeg, above 1 is faster), measured in
// the same run. Frames: SPHERECAST_BENCH_FRAMES (default 90).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/video/video_decoder.h"
#include "tools/movie_encoder.h"

namespace fs = std::filesystem;

namespace {

int FrameCount() {
    const char* v = std::getenv("SPHERECAST_BENCH_FRAMES");
    return v ? std::max(1, std::atoi(v)) : 90;
}

// A moving pattern with detail everywhere, so the decoder has real work on every frame.
const std::string& Movie() {
    static std::string path = [] {
        fs::path dir =
            fs::temp_directory_path() / ("sc-bench-decode-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::string file = (dir / "uhd.mp4").string();
        demo::MovieSettings settings{3840, 1920, 30, FrameCount()};
        std::string error;
        bool ok = demo::EncodeMovie(
            file, settings,
            [](int index, demo::Image& frame) {
                for (int y = 0; y < frame.height(); y += 8) {
                    for (int x = 0; x < frame.width(); x += 8) {
                        auto v = static_cast<uint8_t>((x * 7 + y * 13 + index * 29) ^ (x * y >> 6));
                        frame.FillRect(
                            x, y, 8, 8,
                            {v, static_cast<uint8_t>(v * 3), static_cast<uint8_t>(255 - v)});
                    }
                }
            },
            error);
        if (!ok) std::fprintf(stderr, "cannot make the movie: %s\n", error.c_str());
        return file;
    }();
    return path;
}

double OursSeconds(int threads, int& pictures) {
    const std::string& movie = Movie();  // made once, outside the timing
    engine::video::VideoDecoder decoder(engine::video::DecoderOptions{threads, 4});
    auto start = std::chrono::steady_clock::now();
    decoder.Open(movie);
    pictures = 0;
    bool ended = false;
    while (!ended) {
        decoder.WaitForPicture(std::chrono::seconds(30));
        while (auto e = decoder.PollEvent()) {
            if (e->type != engine::video::DecoderEventType::Opened) ended = true;
        }
        while (decoder.Front()) {
            decoder.PopFront();
            ++pictures;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FfmpegSeconds(int threads) {
    std::string cmd = "ffmpeg -v error -nostdin -threads " + std::to_string(threads) + " -i '" +
                      Movie() + "' -f null - >/dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? s : -1;
}

void BM_Decode(benchmark::State& state) {
    int threads = static_cast<int>(state.range(0));
    if (threads == 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double ours = 0, theirs = 0;
    int pictures = 0, rounds = 0;
    for (auto _ : state) {
        ours += OursSeconds(threads, pictures);
        double f = FfmpegSeconds(threads);
        if (f < 0) {
            state.SkipWithError("the ffmpeg command is not installed");
            return;
        }
        theirs += f;
        ++rounds;
    }
    double frames = static_cast<double>(FrameCount());
    state.counters["pictures"] = pictures;
    state.counters["ours_fps"] = frames * rounds / ours;
    state.counters["ffmpeg_fps"] = frames * rounds / theirs;
    state.counters["ratio"] = theirs / ours;
}

}  // namespace

// 0 stands for every core, on both sides (the player's own decoders default to at most 8).
BENCHMARK(BM_Decode)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
