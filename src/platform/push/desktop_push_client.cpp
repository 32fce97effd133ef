/*
 * Keeps an MQTT session with a broker on a thread of its own and hands the token and messages to
 * the application on the main thread. The main-thread methods change the wanted topics and queue
 * commands in Core; Session takes them on the client thread, saves the topic lists, connects,
 * retries with back-off and runs libmosquitto's loop, whose callbacks drive its state. Results
 * return through Core::Post into the world that was current when the thread started. The thread
 * starts with the first handler or topic call on a configured client, and the destructor stops it.
 */
#include "platform/push/desktop_push_client.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/tasks.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/push/broker_address.h"
#include "platform/push/push_topic.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The wake condition does not interrupt mosquitto_loop, so this also bounds how long a new command
// or a stop request waits for the loop while a connection is up.
constexpr int LOOP_TIMEOUT_MS = 50;
// How long the destructor waits for the thread before leaving it to finish on its own (a
// connect to an address that never answers can block in the kernel for minutes).
constexpr auto STOP_WAIT = std::chrono::seconds(3);
constexpr size_t SHORT_TOKEN = 8;

void InitLibrary() {
    // The library's initialisation is not thread safe, and InitLibrary runs on client threads, so
    // two clients could reach it together.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// Accepts just what MakeToken writes. A cut-off file, upper-case digits or a trailing newline fail
// here, and LoadState then makes a new token.
bool ValidToken(std::string_view token) {
    if (token.size() != DesktopPushClient::TOKEN_LENGTH) return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string MakeToken() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (size_t i = 0; i < DesktopPushClient::TOKEN_LENGTH; ++i) token += hex[random() % 16];
    return token;
}

// Offline has no connection and waits for the next attempt; Connecting has an open socket but no
// answer from the broker yet; Online means the broker accepted the session.
enum class Link { Offline, Connecting, Online };

}  // namespace

// What the main thread and the client thread share. The handlers and the token seen by the main
// thread are touched on the main thread only; the rest is behind the mutex or atomic.
struct DesktopPushClient::Core : std::enable_shared_from_this<Core> {
    // One Subscribe or Unsubscribe call on its way to the client thread. Commands are applied in
    // queue order, so the last call for a topic wins.
    struct Command {
        bool subscribe;
        std::string topic;  // "/topics/{name}"
    };

    // The settings, address and prefix are filled in by the constructor and not changed once the
    // thread runs, so both threads read them without the mutex.
    PushSettings settings;
    std::optional<BrokerAddress> address;
    std::string addressError;
    std::string prefix;

    std::mutex mutex;
    // Signals both ways: new commands or stopping to the client thread, and finished to the
    // destructor.
    std::condition_variable wake;
    bool stopping = false;
    bool finished = false;
    std::vector<Command> commands;
    // Null before the start, after the world's shutdown and once the destructor has begun; Post
    // drops its work then.
    engine::World* world = nullptr;
    std::thread thread;

    std::atomic<bool> online{false};
    std::atomic<int> connections{0};
    std::atomic<int> subacks{0};
    // True when the link is online, no request is unanswered and the command queue is empty.
    std::atomic<bool> settled{false};
    // Held while the client waits on the broker (connecting, or requests not yet answered), so
    // headless frames follow real time then; not while it waits to retry a broker that is down.
    // Taken on the main thread as the thread starts, then the client thread's alone.
    std::optional<engine::BackgroundWork::Token> busy;

    // main thread only
    TokenHandler onToken;
    MessageHandler onMessage;
    // Stays empty until a broker has accepted a connection, even when a token file exists.
    std::string token;
    // The main thread's own topic set, changed at once by Subscribe and Unsubscribe; the session's
    // copy follows through the commands.
    std::vector<std::string> wanted;
    // The stored set, read before the thread starts and handed to it.
    std::vector<std::string> storedWanted;
    std::vector<std::string> storedLeaving;

    // Runs fn on the main thread of the client's world, unless the client or the world is gone.
    void Post(std::function<void(Core&)> fn) {
        // The shutdown hook and the destructor clear world under this mutex, so holding it across
        // world->Post keeps the pointer from being cleared between the check and the use.
        std::lock_guard lock(mutex);
        if (!world) return;
        std::weak_ptr<Core> weak = weak_from_this();
        world->Post([weak, fn = std::move(fn)] {
            if (auto core = weak.lock()) fn(*core);
        });
    }
};

namespace {

// The client thread: owns the libmosquitto handle and the session state.
class Session {
  public:
    explicit Session(std::shared_ptr<DesktopPushClient::Core> core) : _core(std::move(core)) {}

    void Run() {
        LoadState();
        InitLibrary();
        // The token is the client id and false turns clean start off, so the broker can resume the
        // session it kept for this id. That is why LoadState has to run first.
        _mosq = mosquitto_new(_token.c_str(), false, this);
        if (!_mosq) {
            engine::Log::Error("push: cannot create the MQTT client");
            Finish();
            return;
        }
        // This fails when the CA file cannot be used. The thread then ends for good: it stays
        // joinable until the destructor, so EnsureStarted does not start another.
        if (!SetUpCallbacks()) {
            mosquitto_destroy(_mosq);
            Finish();
            return;
        }

        // Each turn takes the queued commands, applies them, then either attempts a connection or
        // runs the library's loop once. Commands come first so that a topic added while offline is
        // already in _wanted when Accepted sends the set.
        while (true) {
            std::vector<DesktopPushClient::Core::Command> commands;
            {
                std::unique_lock lock(_core->mutex);
                if (_core->stopping) break;
                if (_link == Link::Offline && _core->commands.empty()) {
                    // Nothing to send while offline: sleep until the next attempt or new work.
                    _core->wake.wait_until(lock, _nextAttempt, [this] {
                        return _core->stopping || !_core->commands.empty();
                    });
                    if (_core->stopping) break;
                }
                // The swap keeps the lock short; Apply writes a file and may send requests, so it
                // runs after the lock is released.
                commands.swap(_core->commands);
            }
            if (!commands.empty()) Apply(commands);

            if (_link == Link::Offline) {
                if (Clock::now() >= _nextAttempt) Connect();
                if (_link == Link::Offline) _core->busy.reset();
                continue;
            }
            const int rc = mosquitto_loop(_mosq, LOOP_TIMEOUT_MS, 1);
            // OnDisconnect may already have called Lost inside the loop. The link check keeps one
            // failure from doubling the back-off twice.
            if (rc != MOSQ_ERR_SUCCESS && _link != Link::Offline) Lost(rc);
            // Reinitialising the handle inside its own callback would pull it from under the
            // running loop, so OnConnect just sets the flag and the work is done here, once the
            // link is down.
            if (_renewToken && _link == Link::Offline) RenewToken();
            {
                // Subscribe and Unsubscribe queue a command and clear settled under this mutex.
                // Without it, a true computed before a new command could overwrite their false.
                std::lock_guard lock(_core->mutex);
                _core->settled =
                    _link == Link::Online && _awaiting.empty() && _core->commands.empty();
            }
            const bool waiting = _link == Link::Connecting || (_link == Link::Online && !_core->settled);
            if (waiting && !_core->busy) _core->busy.emplace();
            if (!waiting) _core->busy.reset();
            // Connect succeeds as soon as the socket is open. This bounds the wait for a peer that
            // takes the connection but does not answer the MQTT request.
            if (_link == Link::Connecting &&
                Clock::now() - _connectStarted >
                    std::chrono::duration<double>(DesktopPushClient::CONNECT_TIMEOUT_SECONDS)) {
                engine::Log::Warning(engine::Fmt(
                    "push: the broker {0} did not accept the connection in time; retrying",
                    _core->address->text()));
                mosquitto_disconnect(_mosq);
                Lost(MOSQ_ERR_CONN_LOST);
            }
        }

        if (_link == Link::Online) {
            // A normal disconnect: the broker keeps the session for the next run. Offline first,
            // so the disconnect callback does not take it for a lost connection.
            _link = Link::Offline;
            mosquitto_disconnect_v5(_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
            // Gives a disconnect packet still in the buffer up to five rounds of 10 ms to leave.
            // That is about 50 ms, well inside STOP_WAIT.
            for (int i = 0; i < 5 && mosquitto_want_write(_mosq); ++i) mosquitto_loop(_mosq, 10, 1);
        }
        mosquitto_destroy(_mosq);
        // Comes last, because the destructor may return as soon as it sees finished.
        Finish();
    }

  private:
    // --- files in the data folder ---

    std::string TokenPath() const {
        return engine::files::Join(_core->settings.dataPath, DesktopPushClient::TOKEN_FILE);
    }
    std::string TopicsPath() const {
        return engine::files::Join(_core->settings.dataPath, DesktopPushClient::TOPICS_FILE);
    }

    // Falls back to a new token when the file is missing or invalid. The topics come from the
    // copies LoadTopics made, so the session and subscriptions() start from the same set.
    void LoadState() {
        auto stored = engine::files::ReadText(TokenPath());
        if (stored && ValidToken(stored.value())) {
            _token = stored.value();
        } else {
            NewToken();
        }
        _wanted = _core->storedWanted;
        _leaving = _core->storedLeaving;
    }

    void NewToken() {
        _token = MakeToken();
        engine::files::CreateDirectories(_core->settings.dataPath);
        auto written = engine::files::WriteAtomic(TokenPath(), _token);
        // A failed write is just logged: the token still serves this run, but the next run will
        // not find it and makes another.
        if (!written) {
            engine::Log::Error(engine::Fmt("push: cannot keep the token in {0}: {1}", TokenPath(),
                                           written.error()));
        }
    }

    void SaveTopics() {
        // The leaving list is saved too, so an unsubscribe the broker has not confirmed before the
        // application quits is sent again in the next run. LoadTopics reads these same two keys.
        nlohmann::json json = {{"subscribed", _wanted}, {"leaving", _leaving}};
        auto written = engine::files::WriteAtomic(TopicsPath(), json.dump(2));
        if (!written) {
            engine::Log::Error(
                engine::Fmt("push: cannot write {0}: {1}", TopicsPath(), written.error()));
        }
    }

    // --- connection ---

    bool SetUpTls() {
        if (!_core->address->tls) return true;
        // The system's certificate store, plus the host settings' own authority when given;
        // the peer's certificate and host name are always checked.
        mosquitto_int_option(_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        const std::string& ca = _core->settings.caFile;
        if (!ca.empty()) {
            const int rc = mosquitto_tls_set(_mosq, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
            if (rc != MOSQ_ERR_SUCCESS) {
                engine::Log::Error(
                    engine::Fmt("push: cannot use the certificate authority {0}: {1}", ca,
                                mosquitto_strerror(rc)));
                return false;
            }
        }
        // The 1 asks for verification of the broker's certificate; the nulls keep the library's
        // default TLS version and ciphers.
        mosquitto_tls_opts_set(_mosq, 1, nullptr, nullptr);
        mosquitto_tls_insecure_set(_mosq, false);
        return true;
    }

    void Connect() {
        mosquitto_property* props = nullptr;
        // In MQTT 5 a session without an expiry interval ends with its connection, so without this
        // property the broker would not keep subscriptions and queued messages between
        // connections.
        mosquitto_property_add_int32(&props, MQTT_PROP_SESSION_EXPIRY_INTERVAL,
                                     DesktopPushClient::SESSION_EXPIRY_SECONDS);
        const BrokerAddress& address = *_core->address;
        // Blocking connect on this thread only; the broker's answer arrives in the loop.
        const int rc =
            mosquitto_connect_bind_v5(_mosq, address.host.c_str(), address.port,
                                      DesktopPushClient::KEEPALIVE_SECONDS, nullptr, props);
        // The property list stays the caller's, so it is freed whether or not the connect
        // succeeded.
        mosquitto_property_free_all(&props);
        if (rc != MOSQ_ERR_SUCCESS) {
            const char* reason =
                rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
            // One warning per outage: the flag stays set through the retries until Accepted clears
            // it.
            if (!_outageLogged) {
                engine::Log::Warning(engine::Fmt("push: cannot reach the broker {0}: {1}; retrying",
                                                 address.text(), reason));
                _outageLogged = true;
            }
            Retry();
            return;
        }
        _link = Link::Connecting;
        _connectStarted = Clock::now();
    }

    // Ends a connection or an attempt, called from Run and from OnDisconnect. It needs _link as it
    // was, since the warning's wording depends on it.
    void Lost(int rc) {
        if (!_outageLogged) {
            // A failed TLS handshake (an untrusted certificate, another host's name) ends here.
            const char* reason =
                rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
            engine::Log::Warning(engine::Fmt(
                _link == Link::Online ? "push: lost the broker {0} ({1}); reconnecting"
                                      : "push: cannot connect to the broker {0} ({1}); retrying",
                _core->address->text(), reason));
            _outageLogged = true;
        }
        _link = Link::Offline;
        _core->online = false;
        _core->settled = false;
        // Answers to these requests will not come on the next connection, and Accepted sends both
        // lists again. Ids left here would keep settled false.
        _awaiting.clear();
        Retry();
    }

    void Retry() {
        // Doubling back-off with a little jitter, so many installs do not return in step.
        std::uniform_real_distribution<double> jitter(0.8, 1.2);
        // For example, a _backoff of 4 seconds gives a wait between 3.2 and 4.8 seconds, and the
        // next _backoff is 8 seconds or RETRY_MAX_SECONDS, whichever is smaller.
        const double wait = _backoff * jitter(_random);
        _nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(wait));
        _backoff = std::min(_backoff * 2, DesktopPushClient::RETRY_MAX_SECONDS);
    }

    // Runs inside mosquitto_loop when the broker has accepted the connection. Resetting the
    // back-off here, not when the socket opens, keeps the delays growing for a broker that takes
    // connections but refuses the session.
    void Accepted(bool sessionPresent) {
        _link = Link::Online;
        _core->online = true;
        _backoff = DesktopPushClient::RETRY_FIRST_SECONDS;
        _outageLogged = false;
        ++_core->connections;
        engine::Log::Info(engine::Fmt("push: connected to {0} as {1}{2}", _core->address->text(),
                                      DesktopPushClient::ShortToken(_token),
                                      sessionPresent ? " (session kept)" : ""));
        // The library does not restore subscriptions: drop what was left while offline, then
        // subscribe the whole wanted set.
        for (const std::string& topic : _leaving) SendUnsubscribe(topic);
        SendSubscribe(_wanted);
        // _announced starts empty, so the first accepted connection reports the token. A reconnect
        // with the same token posts nothing, while a renewed one differs and is reported again.
        if (_announced != _token) {
            _announced = _token;
            _core->Post([token = _token](DesktopPushClient::Core& core) {
                core.token = token;
                if (core.onToken) core.onToken(token);
            });
        }
    }

    // --- subscriptions ---

    void Apply(const std::vector<DesktopPushClient::Core::Command>& commands) {
        for (const auto& command : commands) {
            if (command.subscribe) {
                std::erase(_leaving, command.topic);
                if (std::find(_wanted.begin(), _wanted.end(), command.topic) == _wanted.end())
                    _wanted.push_back(command.topic);
                if (_link == Link::Online) SendSubscribe({command.topic});
            } else {
                std::erase(_wanted, command.topic);
                if (std::find(_leaving.begin(), _leaving.end(), command.topic) == _leaving.end())
                    _leaving.push_back(command.topic);
                if (_link == Link::Online) SendUnsubscribe(command.topic);
            }
        }
        // Saved once for the whole batch, after the last command.
        SaveTopics();
    }

    void SendSubscribe(const std::vector<std::string>& topics) {
        if (topics.empty()) return;
        std::vector<std::string> mqtt;
        for (const std::string& topic : topics) {
            if (auto mapped = MqttTopic(_core->prefix, topic)) mqtt.push_back(std::move(*mapped));
        }
        std::vector<char*> pointers;
        // The pointers refer into the strings of mqtt, so they are collected once that vector is
        // complete; growing it afterwards could move the strings and leave the pointers dangling.
        for (std::string& topic : mqtt) pointers.push_back(topic.data());
        int mid = 0;
        // Retained messages only for a subscription the session did not hold yet, so a
        // resubscription after a reconnect does not deliver them again.
        const int rc = mosquitto_subscribe_multiple(_mosq, &mid, static_cast<int>(pointers.size()),
                                                    pointers.data(), DesktopPushClient::QOS,
                                                    MQTT_SUB_OPT_SEND_RETAIN_NEW, nullptr);
        if (rc == MOSQ_ERR_SUCCESS) {
            // One message id covers the whole list of topics, and OnSubscribe removes it when the
            // broker answers.
            _awaiting.insert(mid);
        } else {
            engine::Log::Warning(
                engine::Fmt("push: cannot subscribe yet ({0}); will on the next connection",
                            mosquitto_strerror(rc)));
        }
    }

    void SendUnsubscribe(const std::string& topic) {
        auto mapped = MqttTopic(_core->prefix, topic);
        if (!mapped) return;
        int mid = 0;
        if (mosquitto_unsubscribe_v5(_mosq, &mid, mapped->c_str(), nullptr) == MOSQ_ERR_SUCCESS) {
            // The broker's confirmation carries just the message id, so the topic is remembered
            // under it. If the request could not be sent, the topic stays in _leaving and goes out
            // again on the next connection.
            _unsubscribing[mid] = topic;
            _awaiting.insert(mid);
        }
    }

    // --- libmosquitto callbacks (on this thread, inside mosquitto_loop) ---

    static void OnConnect(mosquitto*, void* self, int rc, int flags, const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        if (rc == 0) {
            // Bit 0 of the flags is MQTT's session-present flag; here it affects just the log
            // line, as the topics are sent again either way.
            session->Accepted((flags & 1) != 0);
            return;
        }
        if (!session->_outageLogged) {
            engine::Log::Warning(engine::Fmt("push: the broker {0} refused the connection: {1}",
                                             session->_core->address->text(),
                                             mosquitto_reason_string(rc)));
            session->_outageLogged = true;
        }
        // The broker will not take this token as a client id: a new one is made once the loop
        // has returned, and the application then receives it as a changed token.
        if (rc == MQTT_RC_CLIENTID_NOT_VALID) session->_renewToken = true;
    }

    static void OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        // The link is already Offline when Run disconnects on purpose or Lost has run, and nothing
        // more is due then. A code of 0 would read as success in the warning, so it is replaced by
        // a connection-lost error.
        if (session->_link != Link::Offline) session->Lost(rc == 0 ? MOSQ_ERR_CONN_LOST : rc);
    }

    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                          const mosquitto_property* props) {
        auto* session = static_cast<Session*>(self);
        // The library owns message and props for the length of this callback, so whatever the main
        // thread needs is copied into push before posting.
        PushMessage push;
        push.topic = AppTopic(session->_core->prefix, message->topic ? message->topic : "");
        if (message->payload && message->payloadlen > 0)
            push.data.assign(static_cast<const char*>(message->payload),
                             static_cast<size_t>(message->payloadlen));
        bool skipFirst = false;
        // Walks the user properties, and the first pair named "from" that has a value wins. After
        // the first search skipFirst steps past the pair just read; without it the same pair would
        // be found for ever. Each search allocates name and value, which are freed here; at the
        // end they are null, which free accepts.
        for (const mosquitto_property* p = props; p;) {
            char* name = nullptr;
            char* value = nullptr;
            p = mosquitto_property_read_string_pair(p, MQTT_PROP_USER_PROPERTY, &name, &value,
                                                    skipFirst);
            skipFirst = true;
            if (p && name && value && push.from.empty() && std::string_view(name) == "from")
                push.from = value;
            std::free(name);
            std::free(value);
        }
        // A message without a sender property counts as sent by its topic.
        if (push.from.empty()) push.from = push.topic;
        session->_core->Post([push = std::move(push)](DesktopPushClient::Core& core) {
            if (core.onMessage) core.onMessage(push);
        });
    }

    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                            const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        // Done for refusals too, since a refusal is also an answer and must not keep settled
        // false.
        session->_awaiting.erase(mid);
        for (int i = 0; i < count; ++i) {
            // MQTT reason codes from 0x80 up are failures; lower ones are the granted quality of
            // service. A refused topic stays in _wanted and is asked for again on the next
            // connection.
            if (granted[i] >= 0x80) {
                engine::Log::Warning(engine::Fmt("push: the broker refused a subscription: {0}",
                                                 mosquitto_reason_string(granted[i])));
            }
        }
        ++session->_core->subacks;
        engine::Log::Info(engine::Fmt("push: the broker confirmed {0} subscription(s)", count));
    }

    static void OnUnsubscribe(mosquitto*, void* self, int mid, const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        session->_awaiting.erase(mid);
        auto found = session->_unsubscribing.find(mid);
        if (found == session->_unsubscribing.end()) return;
        // A copy, because erasing the map entry on the next line destroys the string it holds.
        const std::string topic = found->second;
        session->_unsubscribing.erase(found);
        // Confirmed gone (unless subscribed again since, which took it off the list already).
        if (std::find(session->_leaving.begin(), session->_leaving.end(), topic) !=
            session->_leaving.end()) {
            std::erase(session->_leaving, topic);
            session->SaveTopics();
        }
    }

    void RenewToken() {
        _renewToken = false;
        NewToken();
        // This returns the handle to its initial state, without callbacks or options, so they have
        // to be set again before the next Connect.
        mosquitto_reinitialise(_mosq, _token.c_str(), false, this);
        SetUpCallbacks();
    }

    bool SetUpCallbacks() {
        // Protocol 5 is needed for the session expiry, the user properties and the retain option
        // used in this class.
        mosquitto_int_option(_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_connect_v5_callback_set(_mosq, &Session::OnConnect);
        mosquitto_disconnect_v5_callback_set(_mosq, &Session::OnDisconnect);
        mosquitto_message_v5_callback_set(_mosq, &Session::OnMessage);
        mosquitto_subscribe_v5_callback_set(_mosq, &Session::OnSubscribe);
        mosquitto_unsubscribe_v5_callback_set(_mosq, &Session::OnUnsubscribe);
        return SetUpTls();
    }

    // Each way out of Run ends here. The flag is set under the mutex so the destructor's wait
    // cannot miss it, and busy is released first so that headless frames are not held by a thread
    // that is done.
    void Finish() {
        std::lock_guard lock(_core->mutex);
        _core->busy.reset();
        _core->finished = true;
        _core->wake.notify_all();
    }

    std::shared_ptr<DesktopPushClient::Core> _core;
    mosquitto* _mosq = nullptr;
    std::string _token;
    std::string _announced;  // the token last handed to the main thread
    std::vector<std::string> _wanted;
    std::vector<std::string> _leaving;  // unsubscribed, not yet confirmed by the broker
    std::map<int, std::string> _unsubscribing;
    std::set<int> _awaiting;  // subscribe and unsubscribe requests the broker has not answered
    Link _link = Link::Offline;
    double _backoff = DesktopPushClient::RETRY_FIRST_SECONDS;
    // Already due, so the first turn of Run connects without waiting.
    Clock::time_point _nextAttempt = Clock::now();
    Clock::time_point _connectStarted;
    bool _outageLogged = false;
    bool _renewToken = false;
    std::minstd_rand _random{std::random_device{}()};
};

}  // namespace

// Prepares the settings and stored topics without connecting. An empty broker switches push off
// silently, while a bad address or prefix is logged first; in each case address stays empty, so
// the thread does not start and Subscribe returns false.
DesktopPushClient::DesktopPushClient(PushSettings settings) : _core(std::make_shared<Core>()) {
    _core->settings = std::move(settings);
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
        // configured() looks at the address alone, so clearing it is what turns the client off.
        _core->address.reset();
        return;
    }
    _core->prefix = EffectiveTopicPrefix(_core->settings.topicPrefix);
    LoadTopics();
}

void DesktopPushClient::LoadTopics() {
    // Read once at start-up, like config.json; written by the client thread afterwards.
    const std::string path = engine::files::Join(_core->settings.dataPath, TOPICS_FILE);
    if (!engine::files::FileExists(path)) return;
    auto text = engine::files::ReadText(path);
    // With exceptions off, a syntax error gives a discarded value and an unreadable file gives
    // null. Neither is an object, so both end in the warning below.
    auto json = text ? nlohmann::json::parse(text.value(), nullptr, false) : nlohmann::json();
    if (!json.is_object()) {
        engine::Log::Warning(
            engine::Fmt("push: {0} cannot be read; starting with no topics", path));
        return;
    }
    auto read = [&json](const char* key, std::vector<std::string>& into) {
        auto list = json.find(key);
        if (list == json.end() || !list->is_array()) return;
        for (const auto& item : *list) {
            if (!item.is_string()) continue;
            const std::string topic = item.get<std::string>();
            // Entries with an invalid name and repeats are dropped, so the lists start without
            // duplicates even if the file has some.
            if (TopicName(topic) && std::find(into.begin(), into.end(), topic) == into.end())
                into.push_back(topic);
        }
    };
    read("subscribed", _core->storedWanted);
    read("leaving", _core->storedLeaving);
    // Lets subscriptions() report the stored topics before the thread has started.
    _core->wanted = _core->storedWanted;
}

// Asks the thread to stop and waits a limited time for it. Clearing world under the lock means
// nothing is posted from here on, even by a thread that is left running.
DesktopPushClient::~DesktopPushClient() {
    std::unique_lock lock(_core->mutex);
    _core->stopping = true;
    _core->world = nullptr;
    _core->wake.notify_all();
    if (!_core->thread.joinable()) return;
    // The wait releases the mutex, which the thread needs to see stopping and to report finished.
    const bool done = _core->wake.wait_for(lock, STOP_WAIT, [this] { return _core->finished; });
    // Moved out of Core because a detached client thread can be its last owner, and destroying a
    // std::thread that is still joinable ends the process.
    std::thread thread = std::move(_core->thread);
    lock.unlock();
    if (done) {
        thread.join();
    } else {
        // The thread holds its own share of the state and posts nowhere now.
        engine::Log::Warning("push: the client thread is still connecting; leaving it behind");
        thread.detach();
    }
}

std::unique_ptr<PushClient> DesktopPushClient::Create(const PushSettings& settings) {
    return std::make_unique<DesktopPushClient>(settings);
}

bool DesktopPushClient::configured() const {
    return _core->address.has_value();
}

// Called by each handler setter and topic call; once the thread exists, further calls do nothing.
// The world is captured here one time, so results go to the world of the first call.
void DesktopPushClient::EnsureStarted() {
    if (!configured()) return;
    std::lock_guard lock(_core->mutex);
    if (_core->thread.joinable() || _core->stopping) return;
    _core->world = engine::World::CurrentOrNull();
    if (_core->world) {
        // Nothing may be posted into a world that is gone.
        std::weak_ptr<Core> weak = _core;
        // The hook holds a weak pointer, so the world does not keep the client's state alive.
        // Taking the mutex makes the shutdown wait for a Post in progress.
        _core->world->OnShutdown([weak] {
            if (auto core = weak.lock()) {
                std::lock_guard inner(core->mutex);
                core->world = nullptr;
            }
        });
    }
    _core->busy.emplace();
    // The thread holds its own share of Core, which lets the destructor leave it behind without
    // freeing state it still uses.
    _core->thread = std::thread([core = _core] { Session(core).Run(); });
}

void DesktopPushClient::SetTokenReceived(TokenHandler handler) {
    _core->onToken = std::move(handler);
    EnsureStarted();
    // A handler installed after the token was reported would miss it, so the token is posted
    // again. The handler is looked up when the posted function runs, so a later replacement gets
    // the call.
    if (!_core->token.empty()) {
        _core->Post([](Core& core) {
            if (core.onToken && !core.token.empty()) core.onToken(core.token);
        });
    }
}

void DesktopPushClient::SetMessageReceived(MessageHandler handler) {
    // Set before the thread can start, so the first message already finds its handler.
    _core->onMessage = std::move(handler);
    EnsureStarted();
}

// True means the request was queued, not that the broker agreed; settled() and subscribeAcks()
// tell about its answers. A repeated call leaves wanted as it is but still queues a command, so
// the request is sent again when online.
bool DesktopPushClient::Subscribe(const std::string& topic) {
    if (!TopicName(topic)) {
        engine::Log::Error(engine::Fmt("push: refused to subscribe to \"{0}\"", topic));
        return false;
    }
    if (!configured()) return false;
    if (std::find(_core->wanted.begin(), _core->wanted.end(), topic) == _core->wanted.end())
        _core->wanted.push_back(topic);
    // Has to come before the lock below, because it takes the same mutex, which is not recursive.
    EnsureStarted();
    std::lock_guard lock(_core->mutex);
    _core->commands.push_back({true, topic});
    _core->settled = false;
    _core->wake.notify_all();
    return true;
}

// Mirrors Subscribe, and also queues a command for a topic that is not in wanted. The session then
// lists it as leaving until the broker confirms.
bool DesktopPushClient::Unsubscribe(const std::string& topic) {
    if (!TopicName(topic)) {
        engine::Log::Error(engine::Fmt("push: refused to unsubscribe from \"{0}\"", topic));
        return false;
    }
    if (!configured()) return false;
    std::erase(_core->wanted, topic);
    EnsureStarted();
    std::lock_guard lock(_core->mutex);
    _core->commands.push_back({false, topic});
    _core->settled = false;
    _core->wake.notify_all();
    return true;
}

// Shows what the application has asked for, stored topics included, whatever the broker has
// confirmed so far.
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
bool DesktopPushClient::settled() const {
    return _core->settled;
}

// Shortens a token for log lines: 0123456789ab gives 01234567... and abcdef gives abc..., so a
// short token is not shown in full either.
std::string DesktopPushClient::ShortToken(std::string_view token) {
    if (token.size() <= SHORT_TOKEN) return std::string(token.substr(0, token.size() / 2)) + "...";
    return std::string(token.substr(0, SHORT_TOKEN)) + "...";
}

}  // namespace platform
