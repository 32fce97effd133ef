// The frame loop while the push client cannot reach its broker. The client's connection lives
// on its own thread; a frame only queues subscribe and unsubscribe and runs posted events, so a
// broker that is down (connection refused) or silent (accepts, never answers) must not lengthen
// any frame step. Each iteration steps 600 frames (10 s at 60 fps) with a real 1 ms between
// them, re-registering three topics every 60 frames as a language or region change would, and
// reports the longest single step.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/push/desktop_push_client.h"

namespace {

using Clock = std::chrono::steady_clock;

// A loopback port that either refuses connections (closed) or accepts them into its backlog
// and never says a word (silent).
class DeadBroker {
  public:
    explicit DeadBroker(bool silent) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        if (silent) {
            listen(_fd, 64);
        } else {
            close(_fd);
            _fd = -1;
        }
    }
    ~DeadBroker() {
        if (_fd >= 0) close(_fd);
    }
    std::string address() const { return "mqtt://127.0.0.1:" + std::to_string(_port); }

  private:
    int _fd = -1;
    int _port = 0;
};

void RunFrames(benchmark::State& state, bool silent) {
    engine::Log::SetConsole(false);
    DeadBroker broker(silent);
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("spherecast-bench-push-" + std::to_string(getpid())))
                                 .string();
    std::filesystem::create_directories(data);
    double longest = 0;
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        engine::World world;
        platform::PushSettings settings;
        settings.broker = broker.address();
        settings.dataPath = data;
        auto client = std::make_unique<platform::DesktopPushClient>(settings);
        client->SetTokenReceived([](const std::string&) {});
        client->SetMessageReceived([](const platform::PushMessage&) {});
        const char* topics[] = {"/topics/language-en", "/topics/region-us", "/topics/en-us"};
        for (int frame = 0; frame < 600; ++frame) {
            const auto start = Clock::now();
            if (frame % 60 == 0) {
                for (const char* t : topics) client->Unsubscribe(t);
                for (const char* t : topics) client->Subscribe(t);
            }
            world.Step();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        benchmark::DoNotOptimize(client->connected());
        client.reset();
    }
    std::filesystem::remove_all(data);
    state.counters["longest_step_ms"] = longest;
    state.counters["mean_step_ms"] = frames ? total / static_cast<double>(frames) : 0;
}

void BM_FramesWhileBrokerRefuses(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_FramesWhileBrokerIsSilent(benchmark::State& state) {
    RunFrames(state, true);
}

BENCHMARK(BM_FramesWhileBrokerRefuses)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FramesWhileBrokerIsSilent)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
