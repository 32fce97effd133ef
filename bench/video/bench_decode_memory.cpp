// Peak memory of decoding: the movie player's decoder against `ffmpeg -threads N` on the same
// 3840 x 1920 file with a sound track, side by side. Each side runs as a child process of its own
// (ours is this binary again, started with --decode FILE THREADS, decoding the pictures with
// VideoDecoder and taking them off its queue as fast as they come) and its peak resident memory
// is the child's ru_maxrss, taken by a small go-between process (this binary with --peak). Both
// sides decode the pictures only (ffmpeg with -an; our decoder leaves the sound alone without an
// audio output). Three rounds per thread count; medians.
// Seconds of movie: SPHERECAST_BENCH_SECONDS (default 10; peak memory is reached in the first
// second).
//
// BM_BranchingPeakMemory: a branching movie's 7680 x 3840 section playing while the two sections
// its choice leads to wait opened ahead with their first picture (as the movie player preloads
// them), against the same section decoded alone; SPHERECAST_BENCH_8K_SECONDS (default 3).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_movie.h"
#include "engine/video/video_decoder.h"

extern char** environ;

namespace {

// The child's side: decodes the whole file; 0 when every picture came.
int DecodeOnly(const char* file, int threads) {
    engine::video::VideoDecoder decoder(engine::video::DecoderOptions{threads, 4});
    decoder.Open(file);
    int pictures = 0;
    for (;;) {
        decoder.WaitForPicture(std::chrono::seconds(30));
        bool ended = false, failed = false;
        while (auto e = decoder.PollEvent()) {
            if (e->type == engine::video::DecoderEventType::EndOfStream) ended = true;
            if (e->type == engine::video::DecoderEventType::Error) {
                std::fprintf(stderr, "%s\n", e->error.c_str());
                failed = true;
            }
        }
        while (decoder.Front()) {
            decoder.PopFront();
            ++pictures;
        }
        if (failed) return 1;
        if (ended && !decoder.Front()) break;
    }
    return pictures > 0 ? 0 : 1;
}

// Waits (30 s at most) for a picture at the front of the decoder's queue, taking events on the way.
bool FrontPicture(engine::video::VideoDecoder& d) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!d.Front() && std::chrono::steady_clock::now() < until) {
        d.WaitForPicture(std::chrono::milliseconds(100));
        while (auto e = d.PollEvent()) {
            if (e->type == engine::video::DecoderEventType::Error) return false;
        }
    }
    return d.Front() != nullptr;
}

// The child's side of a branching movie: FILE decoded as the player's decoder does, while two
// more decoders open it ahead as the player preloads the next sections; 0 when all went well.
int DecodeBranching(const char* file) {
    engine::video::VideoDecoder next[2] = {
        engine::video::VideoDecoder(engine::video::PreloadDecoderOptions()),
        engine::video::VideoDecoder(engine::video::PreloadDecoderOptions())};
    for (auto& d : next) d.Open(file);
    const int rc = DecodeOnly(file, 8);
    for (auto& d : next) {
        if (!FrontPicture(d)) return 1;
    }
    return rc;
}

// Starts args as a child; its exit status, or -1. With usage, the child's resource usage.
int Run(char* const* argv, rusage* usage) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage own{};
    if (wait4(pid, &status, 0, usage ? usage : &own) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The go-between's side: runs the command and writes its peak resident memory (KiB) to file.
// Linux carries the resident peak of the memory a process had before exec into ru_maxrss, and
// a spawned child shares the spawner's memory until it execs; this small process keeps the
// benchmark's own (movie making) memory out of the figure.
int MeasurePeak(const char* file, char** command) {
    rusage usage{};
    int rc = Run(command, &usage);
    if (FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%ld\n", usage.ru_maxrss);
        std::fclose(out);
    }
    return rc;
}

// Peak resident memory of the command in MiB, or -1 when it failed.
double PeakMiB(std::vector<std::string> args) {
    const std::string file = "/tmp/sc-bench-peak-" + std::to_string(::getpid());
    args.insert(args.begin(), {"/proc/self/exe", "--peak", file});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (Run(argv.data(), nullptr) != 0) return -1;
    long kib = -1;
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        if (std::fscanf(in, "%ld", &kib) != 1) kib = -1;
        std::fclose(in);
    }
    std::remove(file.c_str());
    return kib < 0 ? -1 : static_cast<double>(kib) / 1024.0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PeakMemory(benchmark::State& state) {
    int threads = static_cast<int>(state.range(0));
    if (threads == 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::string movie = bench::UhdMovie(bench::EnvInt("SPHERECAST_BENCH_SECONDS", 10));
    if (movie.empty()) {
        state.SkipWithError("cannot make the movie");
        return;
    }
    const std::string n = std::to_string(threads);
    std::vector<double> ours, theirs, diff;
    for (auto _ : state) {
        double o = PeakMiB({"/proc/self/exe", "--decode", movie, n});
        double f = PeakMiB({"ffmpeg", "-v", "error", "-nostdin", "-threads", n, "-i", movie, "-an",
                            "-f", "null", "-"});
        if (o < 0 || f < 0) {
            state.SkipWithError(o < 0 ? "our decoder failed"
                                      : "the ffmpeg command failed or is missing");
            return;
        }
        ours.push_back(o);
        theirs.push_back(f);
        diff.push_back(o - f);
    }
    state.counters["threads"] = threads;
    state.counters["ours_MiB"] = Median(ours);
    state.counters["ffmpeg_MiB"] = Median(theirs);
    state.counters["extra_MiB"] = Median(diff);
    state.SetLabel("load " + bench::LoadAverage());
}

void BM_BranchingPeakMemory(benchmark::State& state) {
    const std::string movie =
        bench::UhdMovie(bench::EnvInt("SPHERECAST_BENCH_8K_SECONDS", 3), 30, 440, 7680, 3840);
    if (movie.empty()) {
        state.SkipWithError("cannot make the movie");
        return;
    }
    std::vector<double> single, branching;
    for (auto _ : state) {
        double one = PeakMiB({"/proc/self/exe", "--decode", movie, "8"});
        double three = PeakMiB({"/proc/self/exe", "--branching", movie});
        if (one < 0 || three < 0) {
            state.SkipWithError("our decoder failed");
            return;
        }
        single.push_back(one);
        branching.push_back(three);
    }
    state.counters["single_MiB"] = Median(single);
    state.counters["branching_MiB"] = Median(branching);
    state.counters["ratio"] = Median(branching) / Median(single);
    state.SetLabel("load " + bench::LoadAverage());
}

// What a section opened ahead costs the switch to it: from the switch (SetQueuePictures, as the
// player's OpenMedia of a preloaded file) to its second picture, since the first is on show at
// once; against a section opened at the switch, from the open to its first picture.
void BM_PreloadedSectionSwitch(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string movie =
        bench::UhdMovie(bench::EnvInt("SPHERECAST_BENCH_8K_SECONDS", 3), 30, 440, 7680, 3840);
    if (movie.empty()) {
        state.SkipWithError("cannot make the movie");
        return;
    }
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::vector<double> preloaded, fresh;
    for (auto _ : state) {
        {
            engine::video::VideoDecoder d(engine::video::PreloadDecoderOptions());
            d.Open(movie);
            if (!FrontPicture(d)) {
                state.SkipWithError("no first picture");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // waiting to be chosen
            const auto start = Clock::now();
            d.SetQueuePictures(4);
            d.PopFront();
            if (!FrontPicture(d)) {
                state.SkipWithError("no second picture");
                return;
            }
            preloaded.push_back(ms(Clock::now() - start));
        }
        engine::video::VideoDecoder d;
        const auto start = Clock::now();
        d.Open(movie);
        if (!FrontPicture(d)) {
            state.SkipWithError("no first picture");
            return;
        }
        fresh.push_back(ms(Clock::now() - start));
    }
    state.counters["preloaded_second_picture_ms"] = Median(preloaded);
    state.counters["fresh_first_picture_ms"] = Median(fresh);
    state.SetLabel("load " + bench::LoadAverage());
}

}  // namespace

BENCHMARK(BM_PreloadedSectionSwitch)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_BranchingPeakMemory)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// 0 stands for every core, on both sides (the player's own decoders default to at most 8).
BENCHMARK(BM_PeakMemory)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--decode") == 0)
        return DecodeOnly(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--branching") == 0) return DecodeBranching(argv[2]);
    if (argc > 3 && std::strcmp(argv[1], "--peak") == 0) return MeasurePeak(argv[2], argv + 3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
