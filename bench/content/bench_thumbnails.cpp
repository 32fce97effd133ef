// The menu's thumbnails with large catalogues, as the menu runs them in a headless world at 60
// frames a second against the reference content server (in this process, over loopback):
// - BM_MenuShownWith10000Movies: from LoadList with thumbnails to the end of the movie list's
//   drop (the moment the menu logs "movie list shown"), with an empty thumbnail folder.
//   shown_s is the wall time (goal < 3 s, the 1 s drop included); longest_step_ms and
//   longest_step_cpu_ms the longest World::Step meanwhile (goal <= 2 ms); fetched the
//   thumbnails the server was asked for by then; thumb_dir_MB what the folder holds;
//   list_build_cpu_ms the main-thread CPU time of building the list from the catalogue.
// - BM_PagingThrough1000Movies: the list pages through all 167 pages of a 1,000-movie catalogue
//   (each page's pictures fetched, decoded and shown before the next press); heap_start_MB is the
//   heap in use once the first page shows, heap_peak_MB the most in use at any step after it
//   (goal: within 32 MB of the start), textures_kept the decoded thumbnails still held at the end.
// Heap is counted by this binary's operator new.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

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

#include "app/content/movie_list_loader.h"
#include "app/core/prefab_loader.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/movie_list_templates.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "server/content_server.h"
#include "tools/png_writer.h"

namespace {
// Measures the menu in a real engine world fed by a content server in the same process. Each
// benchmark generates its catalogue once, then per iteration creates a world, a loader and a list,
// starts LoadList and lets Pacer step the world until the wanted state shows. The replaced
// operator new and delete keep this process-wide byte count, which the paging benchmark samples
// between steps. At the end of an iteration the tasks must be idle before the world goes, and the
// run's folder is deleted last.
std::atomic<int64_t> g_inUse{0};
void* Allocate(size_t size) {
    // malloc(0) may return null, which the next line would take for exhausted memory, while
    // operator new must return a usable pointer even for size 0.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // Adds the block's usable size, not the requested one, so Release can subtract the same amount
    // without a stored size. Relaxed order is enough because the number guards no other data.
    g_inUse.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void Release(void* p) {
    if (!p) return;
    // The size has to be read before the free, as the block may not be examined afterwards.
    g_inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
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
// The size passed in is ignored: Release asks the allocator, so the sized and unsized forms
// subtract the same amount.
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}

namespace {

namespace fs = std::filesystem;

// The newest movie's date and the list's clock both use this value, so the day on which the
// benchmark runs does not change what the list sees.
constexpr int64_t kNow = 1797766322;

// The folder is created on the first call and shared by later ones. The process id in its name
// keeps simultaneous runs apart, and main removes it.
fs::path BenchDir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("sc_bench_thumbnails_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Counts the calling thread only, so sleep and other threads' work are left out. Only differences
// taken on one thread mean anything. For example, 2 s and 500,000 ns give 2000.5.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A content folder with a catalogue of entries movies (a day apart, newest first) and a thumbnail
// for each, 320 x 180, eight distinct pictures under distinct names (hard links).
fs::path MakeContent(int entries) {
    const fs::path root = BenchDir() / ("content_" + std::to_string(entries));
    // The marker is written last, so its presence means the whole folder was completed and a later
    // call for the same count can reuse it.
    if (fs::exists(root / "done")) return root;
    fs::create_directories(root / "catalogue");
    fs::create_directories(root / "thumbs");
    std::vector<fs::path> pictures;
    for (int k = 0; k < 8; ++k) {
        demo::Image image(320, 180);
        // k shifts red and blue, which makes the eight pictures differ. The casts wrap at 256: x =
        // 40 with k = 1 gives 280 + 31 = 311, stored as 55.
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                image.Set(x, y,
                          {static_cast<uint8_t>(x * 7 + k * 31),
                           static_cast<uint8_t>(y * 5 + (x ^ y) % 13),
                           static_cast<uint8_t>((x * y + k) % 251)});
        const fs::path p = root / ("picture" + std::to_string(k) + ".png");
        std::string error;
        if (!demo::WritePng(p, image, error)) std::fprintf(stderr, "%s\n", error.c_str());
        pictures.push_back(p);
    }
    std::string out =
        "{\"version\": 1, \"android_version\": 2, \"language\": \"en\", \"region\": \"us\", "
        "\"movie_list\": [\n";
    for (int i = 0; i < entries; ++i) {
        char buf[512];
        // The separator goes before each entry except the first, so the JSON array has no trailing
        // comma. For i = 3 the date is three days before kNow, the picture is t00003.png and the
        // category is 1 + 1 = 2.
        std::snprintf(
            buf, sizeof buf,
            "%s{\"date\": %lld, \"title\": \"Movie %05d\", \"thumb\": \"thumbs/t%05d.png\", "
            "\"movie\": \"movies/m%05d.mp4\", \"category_id\": %d}",
            i ? ",\n" : "", static_cast<long long>(kNow - int64_t{i} * 86400), i, i, i, 1 + i % 2);
        out += buf;
        char name[32];
        std::snprintf(name, sizeof name, "t%05d.png", i);
        std::error_code ec;
        // Movie 10 gets picture 10 % 8 = 2. Links avoid writing thousands of copies; where linking
        // fails, the next line makes a real copy.
        fs::create_hard_link(pictures[static_cast<size_t>(i % 8)], root / "thumbs" / name, ec);
        if (ec) fs::copy_file(pictures[static_cast<size_t>(i % 8)], root / "thumbs" / name, ec);
    }
    out += "]}\n";
    // The temporary stream is closed at the end of the statement, so the catalogue is written out
    // before the marker is.
    std::ofstream((root / "catalogue" / "movie_list_en_us.json").string(), std::ios::binary) << out;
    std::ofstream((root / "done").string()) << "1";
    return root;
}

// Lives on the heap because the server's log callback keeps its address. The counter is atomic
// since the benchmark reads it while the server runs in the background.
struct Served {
    std::unique_ptr<server::ContentServer> server;
    std::atomic<int> thumbRequests{0};
};

// Returns null with error filled in by Open if the server can't be opened; otherwise the server is
// already running on return.
std::unique_ptr<Served> Serve(const fs::path& content, std::string& error) {
    auto served = std::make_unique<Served>();
    server::ServerOptions options;
    options.contentDir = content.string();
    // Port 0 lets the system pick a free port, so the loader has to take its address from
    // BaseAddress.
    options.port = 0;
    Served* raw = served.get();
    served->server = server::ContentServer::Open(
        options,
        [raw](const std::string& line) {
            // Requests are counted from the server's log lines, so the count depends on the path
            // appearing in them.
            if (line.find("/thumbs/") != std::string::npos) ++raw->thumbRequests;
        },
        error);
    if (!served->server) return nullptr;
    served->server->RunInBackground();
    return served;
}

// Data and cache lie under the run's own folder, so a new run name starts with no thumbnails from
// an earlier run.
Services::MovieListLoader* MakeLoader(const std::string& base, const fs::path& run) {
    Services::MovieListLoader::Settings settings;
    settings.movieListPath = "movie_list.json";
    settings.thumbDir = "thumb";
    settings.movieDir = "movie";
    settings.cmsHost = base;
    settings.cmsHostMovieList = "api/movie_list";
    settings.dataPath = (run / "data").string();
    settings.cachePath = (run / "cache").string();
    settings.language = Types::LanguageType::English;
    settings.region = Types::RegionType::NorthAmerica;
    return Services::MovieListLoader::Init(settings);
}

// Returns null if the template can't be instantiated or lacks the component.
UI::VRMovieList* MakeList() {
    Services::RegisterAppTemplates();
    engine::GameObject* obj = Services::InstantiateTemplate("VRMovieList");
    auto* list = obj ? obj->GetComponent<UI::VRMovieList>() : nullptr;
    if (list) list->clock = [] { return kNow; };
    return list;
}

// Steps at 60 frames a second until done() holds or limit seconds pass; records the longest step.
struct Pacer {
    // The maxima are not reset by Run, so one Pacer used for a whole benchmark reports the worst
    // step of all its iterations.
    double longest = 0, longestCpu = 0;
    int64_t frames = 0;
    // Tests done before stepping, so a condition that already holds costs no frame. Returns false
    // on timeout; the limit is checked only between steps, so a long step can overrun it.
    bool Run(engine::World& world, const std::function<bool()>& done, double limit,
             const std::function<void()>& each = nullptr) {
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limit))
                return false;
            // Deadlines are absolute, so a late frame does not shift the schedule. After a 40 ms
            // first step, the deadlines at 16.7 and 33.3 ms have passed and the next two steps
            // start without sleeping.
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(16667);
            // Timing starts after the sleep and ends before each() runs, so neither counts towards
            // the step.
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            world.Step();
            longestCpu = std::max(longestCpu, ThreadCpuMs() - c0);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - t0)
                                            .count());
            ++frames;
            if (each) each();
        }
        return true;
    }
};

int64_t FolderBytes(const fs::path& dir) {
    int64_t total = 0;
    std::error_code ec;
    // A missing folder sets ec and yields 0 instead of throwing. Subfolders are not entered.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) total += static_cast<int64_t>(it->file_size(ec));
    return total;
}

void BM_MenuShownWith10000Movies(benchmark::State& state) {
    engine::Log::SetConsole(false);
    std::string error;
    auto served = Serve(MakeContent(10000), error);
    if (!served) {
        state.SkipWithError(error.c_str());
        return;
    }
    double shownTotal = 0, shownMax = 0;
    Pacer pacer;
    int fetched = 0;
    int64_t folder = 0;
    double buildCpu = 0;
    int run = 0;
    for (auto _ : state) {
        // A new folder per iteration keeps the thumbnail cache empty at each start.
        const fs::path dir = BenchDir() / ("menu_run_" + std::to_string(run++));
        auto world = std::make_unique<engine::World>();
        auto* loader = MakeLoader(served->server->BaseAddress(), dir);
        UI::VRMovieList* list = MakeList();
        world->RunFrames(2);
        // The server outlives the iterations and its counter keeps rising, so each run needs its
        // own baseline.
        const int before = served->thumbRequests.load();
        bool shown = false;
        const auto start = std::chrono::steady_clock::now();
        // The callback captures locals by reference, which holds because the stepping below
        // happens in the same scope. The list is filled before its drop starts, and the drop's end
        // sets shown.
        loader->LoadList(
            [&](Types::LoadState) {
                const double c0 = ThreadCpuMs();
                list->InitMenuObjects(loader);
                list->DropMenuAnimation([&shown] { shown = true; });
                buildCpu = std::max(buildCpu, ThreadCpuMs() - c0);
            },
            true);
        if (!pacer.Run(
                *world, [&] { return shown; }, 60))
            state.SkipWithError("the list was not shown within 60 s");
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shownTotal += s;
        shownMax = std::max(shownMax, s);
        // Read before waiting for the tasks, so downloads that finish after the list is shown
        // don't add to either figure. The counters report the last iteration's values.
        fetched = served->thumbRequests.load() - before;
        folder = FolderBytes(dir / "cache" / "thumb");
        // Background work must finish before the world it may serve is destroyed and before the
        // folder it may write to is deleted.
        engine::Tasks::WaitIdle();
        world.reset();
        fs::remove_all(dir);
    }
    state.counters["shown_s"] = shownTotal / static_cast<double>(std::max(run, 1));
    state.counters["shown_max_s"] = shownMax;
    state.counters["longest_step_ms"] = pacer.longest;
    state.counters["longest_step_cpu_ms"] = pacer.longestCpu;
    state.counters["fetched"] = fetched;
    state.counters["list_build_cpu_ms"] = buildCpu;
    state.counters["thumb_dir_MB"] = static_cast<double>(folder) / 1e6;
}
BENCHMARK(BM_MenuShownWith10000Movies)->Unit(benchmark::kMillisecond)->Iterations(5);

bool PagePictured(UI::VRMovieList* list) {
    for (const auto& b : list->menuBtnList()) {
        auto t = b->targetRenderer()->material()->GetTexture("_MainTex");
        if (!t || t == list->standInThumbnail || t->width() != 320) return false;
    }
    return !list->menuBtnList().empty();
}

void BM_PagingThrough1000Movies(benchmark::State& state) {
    engine::Log::SetConsole(false);
    std::string error;
    auto served = Serve(MakeContent(1000), error);
    if (!served) {
        state.SkipWithError(error.c_str());
        return;
    }
    double startMB = 0, peakMB = 0, endMB = 0, kept = 0, pages = 0;
    Pacer pacer;
    int run = 0;
    for (auto _ : state) {
        const fs::path dir = BenchDir() / ("paging_run_" + std::to_string(run++));
        auto world = std::make_unique<engine::World>();
        auto* loader = MakeLoader(served->server->BaseAddress(), dir);
        UI::VRMovieList* list = MakeList();
        world->RunFrames(2);
        bool shown = false;
        loader->LoadList(
            [&](Types::LoadState) {
                list->InitMenuObjects(loader);
                list->DropMenuAnimation([&shown] { shown = true; });
            },
            true);
        pacer.Run(
            *world, [&] { return shown && PagePictured(list); }, 60);
        // Taken after the first page has its pictures, so the growth figure covers paging and not
        // the building of the menu.
        const int64_t start = g_inUse.load();
        int64_t peak = start;
        auto sample = [&] { peak = std::max(peak, g_inUse.load()); };
        const int count = static_cast<int>(list->pageCount(Types::MovieListCategoryID::All));
        // The first page is already showing, so 167 pages need 166 presses.
        for (int page = 1; page < count; ++page) {
            list->NextPress({Types::VRButtonEventType::Press, list->next.get()});
            // Pictures alone are not enough: the page change must have ended too before the next
            // press. The heap is sampled after each step, so a peak inside a step is not seen.
            if (!pacer.Run(
                    *world, [&] { return !list->transitionRunning() && PagePictured(list); }, 30,
                    sample)) {
                // Leaves only the page loop, so the clean-up below still runs.
                state.SkipWithError("a page did not show its pictures");
                break;
            }
        }
        startMB = static_cast<double>(start) / 1e6;
        peakMB = static_cast<double>(peak) / 1e6;
        // Read while the world and list are alive, so it shows what the menu still holds after the
        // last page.
        endMB = static_cast<double>(g_inUse.load()) / 1e6;
        kept = static_cast<double>(list->thumbnailTextures().count());
        pages = count;
        engine::Tasks::WaitIdle();
        world.reset();
        fs::remove_all(dir);
    }
    state.counters["pages"] = pages;
    state.counters["heap_start_MB"] = startMB;
    state.counters["heap_peak_MB"] = peakMB;
    state.counters["heap_end_MB"] = endMB;
    state.counters["heap_growth_MB"] = peakMB - startMB;
    state.counters["textures_kept"] = kept;
    state.counters["longest_step_ms"] = pacer.longest;
    state.counters["longest_step_cpu_ms"] = pacer.longestCpu;
}
BENCHMARK(BM_PagingThrough1000Movies)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // Runs after all benchmarks, when their servers are gone. The error code keeps a failed
    // deletion from throwing out of main.
    fs::remove_all(BenchDir(), ec);
    return 0;
}
