// Download of a large file over loopback into a file, against `curl -o` of the same file from the
// same server in the same run. Reports the throughput ratio, the peak RSS growth of this process
// while it runs, and the longest main-thread frame step of a 60 fps world polling the request.
// Size: SPHERECAST_BENCH_BYTES (default 1 GiB). The server runs in this process and reads the
// file in 1 MiB pieces (it never holds the file in memory).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench_common.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "server/content_server.h"

namespace fs = std::filesystem;

namespace {

// Polls the download the way the movie download routine does: bytes and progress every frame.
class Poller : public engine::Component {
  public:
    std::shared_ptr<engine::WebRequest> request;
    int64_t lastBytes = 0;
    float progress = 0;
    void Update() override {
        if (!request) return;
        const int64_t bytes = request->downloadedBytes();
        if (bytes != lastBytes) lastBytes = bytes;
        progress = request->downloadProgress();
    }
};

// The reference content server, in this process, serving the file from its content folder
// exactly as it serves movies to the application.
struct FileServer {
    explicit FileServer(const std::string& file) {
        server::ServerOptions options;
        options.contentDir = fs::path(file).parent_path();
        options.port = 0;
        options.databaseFile = options.contentDir / ".bench-registrations.sqlite3";
        std::string error;
        content = server::ContentServer::Open(
            options, [](const std::string&) {}, error);
        if (!content) {
            std::fprintf(stderr, "cannot start the content server: %s\n", error.c_str());
            std::exit(1);
        }
        content->RunInBackground();
        name = fs::path(file).filename().string();
    }
    std::string url() const { return content->BaseAddress() + name; }

    std::unique_ptr<server::ContentServer> content;
    std::string name;
};

std::string MakeFile(const std::string& dir, uint64_t bytes) {
    const std::string path = dir + "/movie.bin";
    std::vector<char> buf(1 << 20);
    uint64_t seed = 7;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (uint64_t done = 0; done < bytes;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), bytes - done));
        scbench::FillCompressible(buf.data(), n, seed);
        if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) break;
        done += n;
    }
    ::close(fd);
    return path;
}

void BM_DownloadToFile(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const uint64_t bytes = scbench::BenchBytes();
    const fs::path dir =
        fs::temp_directory_path() / ("spherecast-bench-download-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    FileServer server(MakeFile(dir.string(), bytes));
    const std::string out = (dir / "out.tmp").string();
    const std::string curlOut = (dir / "curl.tmp").string();

    double bestCurl = 1e9, bestOurs = 1e9, worstFrameMs = 0, rssGrowthMiB = 0;
    bool ok = true;
    for (auto _ : state) {
        const double curl =
            scbench::TimeCommand("curl -s -o '" + curlOut + "' '" + server.url() + "'");
        fs::remove(curlOut);
        if (curl < 0) {
            state.SkipWithError("curl failed");
            break;
        }
        bestCurl = std::min(bestCurl, curl);

        engine::World world;
        auto* poller = world.CreateObject("poller")->AddComponent<Poller>();
        const int64_t rssBefore = scbench::StatusKiB("VmRSS");
        scbench::ResetPeakRss();
        const auto start = std::chrono::steady_clock::now();
        poller->request = engine::WebRequest::GetToFile(server.url(), out);
        poller->request->Send();
        auto nextFrame = start;
        while (!poller->request->isDone()) {
            const auto frameStart = std::chrono::steady_clock::now();
            world.Step();
            worstFrameMs = std::max(worstFrameMs, scbench::Seconds(frameStart) * 1000);
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
        const double ours = scbench::Seconds(start);
        rssGrowthMiB = std::max(rssGrowthMiB, (scbench::StatusKiB("VmHWM") - rssBefore) / 1024.0);
        ok = ok && !poller->request->isNetworkError() && fs::file_size(out) == bytes;
        state.SetIterationTime(ours);
        bestOurs = std::min(bestOurs, ours);
        poller->request.reset();
        fs::remove(out);
    }
    if (!ok) state.SkipWithError("download failed");
    state.counters["MiB_per_s"] = bytes / 1048576.0 / bestOurs;
    state.counters["curl_MiB_per_s"] = bytes / 1048576.0 / bestCurl;
    state.counters["ratio_to_curl"] = bestCurl / bestOurs;
    state.counters["rss_growth_MiB"] = rssGrowthMiB;
    state.counters["max_frame_ms"] = worstFrameMs;
    fs::remove_all(dir);
}

// Frames are paced at 60 fps, so our time includes up to one frame of polling latency.
BENCHMARK(BM_DownloadToFile)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
