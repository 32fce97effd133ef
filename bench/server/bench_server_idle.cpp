// The answer time of a normal GET (a fresh connection, the request, the whole answer) while
// idle connections are held: each holds a request head begun and never finished. The goal:
// with 1,000 of them, the GET is answered within 100 ms. nginx on the same folder for
// comparison (skipped when it is not installed).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server/content_server.h"
#include "server/nginx_server.h"
#include "server/raw_client.h"

namespace {

namespace fs = std::filesystem;

struct Content {
    fs::path dir;
    Content() {
        char pattern[] = "/tmp/spherecast-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        fs::create_directories(dir / "thumb");
        std::ofstream(dir / "thumb/a.png", std::ios::binary) << std::string(20000, 't');
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void RaiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Runs the measurement against a server on port, with count idle connections held.
void MeasureWithIdle(benchmark::State& state, int port) {
    const int idleCount = static_cast<int>(state.range(0));
    std::vector<servertest::RawClient> idle;
    idle.reserve(static_cast<std::size_t>(idleCount));
    for (int i = 0; i < idleCount; ++i) {
        idle.emplace_back(port, "127.0.1." + std::to_string(1 + i % 20));
        // Answered once first, so the server surely holds the connection.
        servertest::RawClient& client = idle.back();
        if (!client.Send("GET /thumb/a.png HTTP/1.1\r\nHost: bench\r\n\r\n") ||
            servertest::StatusOf(client.ReadAnswer()) != 200 ||
            !client.Send("GET /thumb/a.png HTTP/1.1\r\nHost: bench\r\n")) {
            state.SkipWithError("an idle connection failed");
            return;
        }
    }
    std::vector<double> millis;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        servertest::RawClient client(port);
        client.Send("GET /thumb/a.png HTTP/1.1\r\nHost: bench\r\n\r\n");
        std::string answer = client.ReadAnswer(std::chrono::seconds(30));
        double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (servertest::StatusOf(answer) != 200) {
            state.SkipWithError("the normal request was not answered");
            return;
        }
        millis.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    std::sort(millis.begin(), millis.end());
    if (millis.empty()) return;
    state.counters["p50_ms"] = millis[millis.size() / 2];
    state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
    state.counters["max_ms"] = millis.back();
}

void BM_GetWhileIdleHeld_SpherecastServer(benchmark::State& state) {
    RaiseDescriptorLimit();
    Content content;
    server::ServerOptions options;
    options.contentDir = content.dir;
    options.port = 0;
    std::string error;
    auto contentServer = server::ContentServer::Open(options, {}, error);
    if (!contentServer) {
        state.SkipWithError(error.c_str());
        return;
    }
    contentServer->RunInBackground();
    MeasureWithIdle(state, contentServer->port());
}
BENCHMARK(BM_GetWhileIdleHeld_SpherecastServer)
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GetWhileIdleHeld_Nginx(benchmark::State& state) {
    if (servertest::NginxServer::Program().empty()) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    RaiseDescriptorLimit();
    Content content;
    servertest::NginxServer nginx(content.dir);
    MeasureWithIdle(state, nginx.port());
}
BENCHMARK(BM_GetWhileIdleHeld_Nginx)
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
