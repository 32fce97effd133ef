#pragma once
// The state the desktop push client's facade (main thread) and its session thread share.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "platform/push/broker_address.h"
#include "platform/push/desktop_push_client.h"

namespace platform {

// What the main thread and the client thread share. The handlers and the token seen by the main
// thread are touched on the main thread only; the rest is behind the mutex or atomic.
struct DesktopPushClient::Core : std::enable_shared_from_this<Core> {
    struct Command {
        bool subscribe;
        std::string topic;  // "/topics/{name}"
    };

    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    PushSettings settings;
    std::optional<BrokerAddress> address;
    std::string addressError;
    std::string prefix;

    std::mutex mutex;
    std::condition_variable done;
    const int wakeFd;
    bool stopping = false;
    bool finished = false;
    std::vector<Command> commands;
    engine::World* world = nullptr;
    std::thread thread;

    std::atomic<bool> online{false};
    std::atomic<int> connections{0};
    std::atomic<int> subacks{0};
    std::atomic<int> restarts{0};
    std::atomic<bool> settled{false};
    std::vector<double> retryDelays;  // behind the mutex
    // Held while the client waits on the broker (connecting, or requests not yet answered), so
    // headless frames follow real time then; not while it waits to retry a broker that is down.
    // Taken on the main thread as the thread starts, then the client thread's alone.
    std::optional<engine::BackgroundWork::Token> busy;

    // main thread only
    TokenHandler onToken;
    MessageHandler onMessage;
    std::string token;
    std::vector<std::string> wanted;
    // The stored set, read before the thread starts and handed to it.
    std::vector<std::string> storedWanted;
    std::vector<std::string> storedLeaving;

    // Wakes the client thread from its wait (new commands, or stopping).
    void Wake();
    // Runs fn on the main thread of the client's world, unless the client or the world is gone.
    void Post(std::function<void(Core&)> fn);
};

}  // namespace platform
