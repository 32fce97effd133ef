/*
 * Keeps the main thread's side of push messaging: it records which topics are wanted, queues
 * commands and starts one session thread that does the rest. Core is shared by both sides;
 * commands, the stopping flag and the world pointer change under its mutex, while the wanted list
 * and the handlers are set here without it. The thread starts on the first handler or topic
 * request, not in the constructor, and the destructor stops it within a bounded wait.
 */
#include "platform/push/desktop_push_client.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/push/broker_address.h"
#include "platform/push/push_client_core.h"
#include "platform/push/push_session_thread.h"
#include "platform/push/push_topic.h"
#include "platform/push/push_topics_file.h"

namespace platform {
namespace {

constexpr const char* kMqttProgramName = "spherecast-mqtt";
// How long the destructor waits for the thread (which gives the MQTT process 2 s to leave the
// broker with a normal disconnect before it is killed).
constexpr auto kStopWait = std::chrono::seconds(5);
constexpr size_t kShortToken = 8;

}  // namespace

DesktopPushClient::DesktopPushClient(PushSettings settings) : _core(std::make_shared<Core>()) {
    _core->settings = std::move(settings);
    // No broker is a normal setup, so nothing is logged; the address stays empty and configured()
    // is false.
    if (_core->settings.broker.empty()) return;
    _core->address = ParseBrokerAddress(_core->settings.broker, _core->addressError);
    if (!_core->address) {
        engine::Log::Error(engine::Fmt("push: the broker address \"{0}\" is not usable: {1}",
                                       _core->settings.broker, _core->addressError));
        return;
    }
    if (!ValidTopicPrefix(_core->settings.topicPrefix)) {
        engine::Log::Error(engine::Fmt("push: the topic prefix \"{0}\" is not usable",
                                       _core->settings.topicPrefix));
        // Dropping the parsed address makes configured() false, so a bad prefix turns push off
        // just as a bad address does.
        _core->address.reset();
        return;
    }
    _core->prefix = EffectiveTopicPrefix(_core->settings.topicPrefix);
    LoadTopics();
}

void DesktopPushClient::LoadTopics() {
    // Read once at start-up, like config.json; written by the client thread afterwards.
    const std::string path = engine::files::Join(_core->settings.dataPath, kTopicsFile);
    if (!engine::files::FileExists(path)) return;
    auto text = engine::files::ReadText(path);
    auto record = text ? ReadPushTopics(text.value(), "push: " + path)
                       : engine::Result<PushTopicsRecord>::Fail(text.error());
    if (!record) {
        engine::Log::Warning(
            engine::Fmt("push: {0} cannot be read; starting with no topics", path));
        return;
    }
    _core->storedWanted = std::move(record->subscribed);
    _core->storedLeaving = std::move(record->leaving);
    _core->wanted = _core->storedWanted;
}

DesktopPushClient::~DesktopPushClient() {
    std::unique_lock lock(_core->mutex);
    _core->stopping = true;
    _core->world = nullptr;
    _core->Wake();
    if (!_core->thread.joinable()) return;
    // wait_for gives up the mutex while it waits, so the thread can take it to finish.
    const bool done = _core->done.wait_for(lock, kStopWait, [this] { return _core->finished; });
    // The thread object leaves Core first, because Core may outlive this client in the thread's
    // hands, and destroying a std::thread that is still joinable ends the program.
    std::thread thread = std::move(_core->thread);
    lock.unlock();
    if (done) {
        thread.join();
    } else {
        // The thread holds its own share of the state and posts nowhere now.
        engine::Log::Warning("push: the client thread is still stopping; leaving it behind");
        thread.detach();
    }
}

std::unique_ptr<PushClient> DesktopPushClient::Create(const PushSettings& settings) {
    return std::make_unique<DesktopPushClient>(settings);
}

bool DesktopPushClient::configured() const {
    return _core->address.has_value();
}

void DesktopPushClient::EnsureStarted() {
    if (!configured()) return;
    std::lock_guard lock(_core->mutex);
    // Callers come here on every request; only the first one starts the thread, and none does once
    // stopping is set.
    if (_core->thread.joinable() || _core->stopping) return;
    _core->world = engine::World::CurrentOrNull();
    if (_core->world) {
        // Nothing may be posted into a world that is gone.
        std::weak_ptr<Core> weak = _core;
        // The weak pointer keeps this callback from holding Core alive after the client is gone.
        _core->world->OnShutdown([weak] {
            if (auto core = weak.lock()) {
                std::lock_guard inner(core->mutex);
                core->world = nullptr;
            }
        });
    }
    _core->busy.emplace();
    // The lambda owns a share of Core, so a thread left behind by the destructor still has valid
    // state.
    _core->thread = std::thread([core = _core] { RunPushSession(core); });
}

void DesktopPushClient::SetTokenReceived(TokenHandler handler) {
    // Stored before the thread starts, so the first token finds a handler.
    _core->onToken = std::move(handler);
    EnsureStarted();
    if (!_core->token.empty()) {
        _core->Post([](Core& core) {
            // Both are checked again, since either may have changed between posting and running.
            if (core.onToken && !core.token.empty()) core.onToken(core.token);
        });
    }
}

void DesktopPushClient::SetMessageReceived(MessageHandler handler) {
    _core->onMessage = std::move(handler);
    EnsureStarted();
}

// Returns true once the command is queued, not when the broker has agreed; settled() tells that.
bool DesktopPushClient::Subscribe(const std::string& topic) {
    if (!TopicName(topic)) {
        engine::Log::Error(engine::Fmt("push: refused to subscribe to \"{0}\"", topic));
        return false;
    }
    if (!configured()) return false;
    if (std::find(_core->wanted.begin(), _core->wanted.end(), topic) == _core->wanted.end())
        _core->wanted.push_back(topic);
    EnsureStarted();
    // Taken after EnsureStarted, which locks the same mutex itself. The new command and the
    // cleared settled flag become visible to the thread together.
    std::lock_guard lock(_core->mutex);
    _core->commands.push_back({true, topic});
    _core->settled = false;
    _core->Wake();
    return true;
}

bool DesktopPushClient::Unsubscribe(const std::string& topic) {
    if (!TopicName(topic)) {
        engine::Log::Error(engine::Fmt("push: refused to unsubscribe from \"{0}\"", topic));
        return false;
    }
    if (!configured()) return false;
    // A topic that was not on the list is still sent as an unsubscribe, since the broker's kept
    // session may hold it.
    std::erase(_core->wanted, topic);
    EnsureStarted();
    std::lock_guard lock(_core->mutex);
    _core->commands.push_back({false, topic});
    _core->settled = false;
    _core->Wake();
    return true;
}

std::vector<std::string> DesktopPushClient::subscriptions() const {
    return _core->wanted;
}

bool DesktopPushClient::connected() const {
    return _core->online;
}
int DesktopPushClient::acceptedConnections() const {
    return _core->connections;
}
int DesktopPushClient::subscribeAcks() const {
    return _core->subacks;
}
int DesktopPushClient::processRestarts() const {
    return _core->restarts;
}
std::vector<double> DesktopPushClient::retryDelays() const {
    std::lock_guard lock(_core->mutex);
    return _core->retryDelays;
}
bool DesktopPushClient::settled() const {
    return _core->settled;
}

std::string DesktopPushClient::ShortToken(std::string_view token) {
    // A short token shows only half of itself: 6 characters give 3, while a token of 32 gives 8.
    if (token.size() <= kShortToken) return std::string(token.substr(0, token.size() / 2)) + "...";
    return std::string(token.substr(0, kShortToken)) + "...";
}

std::string DesktopPushClient::MqttProgram() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the length n delimits the path; if it fails, the
    // built-in path is used.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string beside = engine::files::Join(
            std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path().string(),
            kMqttProgramName);
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    return SPHERECAST_MQTT_PROGRAM;
}

}  // namespace platform
