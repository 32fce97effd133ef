// Reading the catalogue (movie_list.json, 10,000 entries) and the movie store (movie_files.json,
// 1,000 movies) as the application reads them:
// - BM_ParseCatalogue / BM_ParseStore: MovieListLoader::Parse and MovieFileManager::Parse on the
//   text in memory; python_ms is Python's json.loads on the same file, timed in a python3
//   process in the same run (median of as many runs); ratio_to_python is Python's median over
//   ours (goal >= 1).
// - peak_heap_ratio: the most heap in use while one parse runs, above what was in use before,
//   over the size of the text (goal <= 2). Counted by this binary's operator new.
// - BM_FramesWhileCatalogueLoads: a headless world steps at 60 fps while the loader fetches the
//   catalogue from the reference content server (in this process) and parses it; longest_step_ms
//   is the longest World::Step from the request to the callback (goal <= 2 ms).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "server/content_server.h"

// --- heap in use, counted by the replaced operator new/delete ---
namespace {
std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};
void* Allocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const int64_t now = g_inUse.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                        static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void Release(void* p) {
    if (!p) return;
    g_inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}

namespace {

namespace fs = std::filesystem;

const fs::path& BenchDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("sc_bench_catalogue_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Catalogue entries as the content server writes them: a mix of plain and branching movies,
// titles with Chinese text and escapes, about 350 bytes each.
std::string CatalogueText(int entries, int branching) {
    std::string out =
        "{\n  \"version\": 12,\n  \"android_version\": 2,\n  \"ios_version\": 2,\n"
        "  \"date\": 1797766322,\n  \"language\": \"en\",\n  \"region\": \"us\",\n"
        "  \"movie_list\": [\n";
    auto entry = [](int i, bool custom) {
        char buf[1024];
        std::snprintf(
            buf, sizeof buf,
            "    {\"date\": %d, \"id\": %d, \"title\": \"Movie %05d \\u6e56\\u7554 - a walk by "
            "the \\\"lake\\\" \xe6\x97\xa5\xe6\x9c\xac\", \"disclaimer\": %s, "
            "\"thumb\": \"catalogue/thumbs/thumb_%05d.jpg\", \"movie\": \"%s\", "
            "\"category_id\": %d, \"category_name\": \"%s\", \"archive\": \"%s\", "
            "\"content_type\": \"%s\", \"lang\": \"en\", \"region\": \"us\"}",
            1797766322 - i * 3600, i, i, i % 7 == 0 ? "true" : "false", i,
            custom ? "" : ("movies/movie_" + std::to_string(i) + "_3840x1920.mp4").c_str(),
            1 + i % 2, i % 2 ? "Clearward" : "Fun",
            custom ? ("archives/story_" + std::to_string(i) + ".zip").c_str() : "",
            custom ? "branching" : "");
        return std::string(buf);
    };
    for (int i = 0; i < entries - branching; ++i) {
        out += entry(i, false);
        out += i + 1 < entries - branching ? ",\n" : "\n";
    }
    out += "  ],\n  \"add_json\": {\"custom_movie_list\": [\n";
    for (int i = entries - branching; i < entries; ++i) {
        out += entry(i, true);
        out += i + 1 < entries ? ",\n" : "\n";
    }
    out += "  ]}\n}\n";
    return out;
}

std::string StoreText(int movies) {
    std::string out = "{\"movie_file\": [";
    for (int i = 0; i < movies; ++i) {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "%s{\"thumb\": \"thumb_%05d.jpg\", \"movie\": \"movie_%d_3840x1920.mp4\", "
                      "\"lang_type\": 1, \"region_type\": 0, \"category_id\": %d, "
                      "\"is_custom_movie\": false}",
                      i ? ", " : "", i, i, 1 + i % 2);
        out += buf;
    }
    out += "]}";
    return out;
}

const std::string& Catalogue() {
    static const std::string text = CatalogueText(10000, 200);
    return text;
}
const std::string& Store() {
    static const std::string text = StoreText(1000);
    return text;
}

std::string WriteBenchFile(const std::string& name, const std::string& text) {
    const std::string path = (BenchDir() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// CPU time of the calling thread, in ms: a step's own work, without the time the thread was
// descheduled on a loaded machine.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median seconds of json.loads on the file, in a python3 process.
double PythonSeconds(const std::string& path, int runs) {
    const std::string command =
        "python3 -c 'import json,sys,time,statistics\n"
        "t=open(sys.argv[1],encoding=\"utf-8\").read()\n"
        "r=[]\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    s=time.perf_counter(); json.loads(t); r.append(time.perf_counter()-s)\n"
        "print(statistics.median(r))' '" +
        path + "' " + std::to_string(runs);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    pclose(pipe);
    return seconds;
}

size_t EntryCount(const Models::MovieList& list) {
    return list.movieList().size();
}
size_t EntryCount(const Models::MovieFileList& list) {
    return list.movie_file.size();
}

template <class ParseFn>
void ParseBenchmark(benchmark::State& state, const std::string& text, const std::string& file,
                    ParseFn parse) {
    engine::Log::SetConsole(false);
    const std::string path = WriteBenchFile(file, text);
    std::vector<double> ours;
    size_t entries = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = parse(text);
        ours.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!result) state.SkipWithError(result.error().c_str());
        entries = result ? EntryCount(result.value()) : 0;
        benchmark::DoNotOptimize(result);
    }
    // Peak heap of one parse, above what is in use before it.
    const int64_t before = g_inUse.load();
    g_peak.store(before);
    double kept = 0;
    {
        auto result = parse(text);
        kept = static_cast<double>(g_inUse.load() - before);
        benchmark::DoNotOptimize(result);
    }
    const double peakGrowth = static_cast<double>(g_peak.load() - before);
    state.counters["result_heap_MB"] = kept / 1e6;

    const double python = PythonSeconds(path, static_cast<int>(std::max<size_t>(ours.size(), 5)));
    const double own = Median(ours);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["own_ms"] = own * 1e3;
    state.counters["python_ms"] = python * 1e3;
    state.counters["ratio_to_python"] = own > 0 && python > 0 ? python / own : 0;
    state.counters["peak_heap_MB"] = peakGrowth / 1e6;
    state.counters["peak_heap_ratio"] = peakGrowth / static_cast<double>(text.size());
}

void BM_ParseCatalogue(benchmark::State& state) {
    ParseBenchmark(state, Catalogue(), "movie_list.json",
                   [](const std::string& text) { return Services::MovieListLoader::Parse(text); });
}
BENCHMARK(BM_ParseCatalogue)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ParseStore(benchmark::State& state) {
    ParseBenchmark(state, Store(), "movie_files.json",
                   [](const std::string& text) { return Services::MovieFileManager::Parse(text); });
}
BENCHMARK(BM_ParseStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The whole catalogue load in a headless world: request, transfer, parse, cache save, callback.
void BM_FramesWhileCatalogueLoads(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const fs::path root = BenchDir() / "load";
    fs::create_directories(root / "content" / "catalogue");
    std::ofstream((root / "content" / "catalogue" / "movie_list_en_us.json").string(),
                  std::ios::binary)
        << Catalogue();
    server::ServerOptions options;
    options.contentDir = (root / "content").string();
    options.port = 0;
    std::string error;
    auto content = server::ContentServer::Open(
        options, [](const std::string&) {}, error);
    if (!content) {
        state.SkipWithError(error.c_str());
        return;
    }
    content->RunInBackground();

    double longest = 0, total = 0, longestCpu = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>();
        Services::MovieListLoader::Settings settings;
        settings.movieListPath = "movie_list.json";
        settings.thumbDir = "thumb";
        settings.movieDir = "movie";
        settings.cmsHost = content->BaseAddress();
        settings.cmsHostMovieList = "api/movie_list";
        settings.dataPath = (root / "data").string();
        settings.cachePath = (root / "cache").string();
        settings.language = Types::LanguageType::English;
        settings.region = Types::RegionType::NorthAmerica;
        auto* loader = Services::MovieListLoader::Init(settings);
        world->RunFrames(2);
        bool done = false;
        loader->LoadList([&done](Types::LoadState) { done = true; }, false);
        auto next = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(16667);
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            world->Step();
            longestCpu = std::max(longestCpu, ThreadCpuMs() - cpuStart);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            longest = std::max(longest, ms);
            total += ms;
            ++frames;
        }
        engine::Tasks::WaitIdle();
        world.reset();
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["mean_step_ms"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FramesWhileCatalogueLoads)->Unit(benchmark::kMillisecond)->Iterations(5);

// The store's start as the application makes it: movie_files.json with 1,000 movies, each on
// disk, read and parsed on a worker; the frame that finds the parse done creates the store and
// reconciles the movie folder. longest_step_ms is the longest World::Step from the start to the
// store's arrival.
void BM_FramesWhileStoreLoads(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const fs::path root = BenchDir() / "store";
    fs::create_directories(root / "data");
    fs::create_directories(root / "cache" / "movie");
    for (int i = 0; i < 1000; ++i)
        std::ofstream(
            (root / "cache" / "movie" / ("movie_" + std::to_string(i) + "_3840x1920.mp4")).string())
            << i;
    const std::string storePath = (root / "data" / "movie_files.json").string();
    std::ofstream(storePath, std::ios::binary) << Store();

    double longest = 0, total = 0, longestCpu = 0;
    int64_t frames = 0;
    size_t movies = 0;
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>();
        Services::MovieListLoader::Settings settings;
        settings.movieListPath = "movie_list.json";
        settings.thumbDir = "thumb";
        settings.movieDir = "movie";
        settings.cmsHost = "http://127.0.0.1:1/";
        settings.cmsHostMovieList = "api/movie_list";
        settings.dataPath = (root / "data").string();
        settings.cachePath = (root / "cache").string();
        Services::MovieListLoader::Init(settings);
        world->RunFrames(2);
        Services::MovieFileManager::InitInBackground(storePath);
        while (!Services::MovieFileManager::instance()) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            world->Step();
            longestCpu = std::max(longestCpu, ThreadCpuMs() - cpuStart);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            longest = std::max(longest, ms);
            total += ms;
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        movies = Services::MovieFileManager::instance()->fileList().size();
        engine::Tasks::WaitIdle();
        world.reset();
    }
    state.counters["movies"] = static_cast<double>(movies);
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["mean_step_ms"] = frames ? total / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FramesWhileStoreLoads)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
