/*
 * Runs one MQTT v5 connection in a single-threaded loop, taking subscribe and unsubscribe commands
 * from a socket and sending events and messages back as frames. Each turn reads commands first,
 * then either makes a due connection attempt or lets mosquitto_loop do the network work; the
 * broker's answers arrive as callbacks inside that call and change the same state without locks.
 * The wanted and leaving lists outlive a connection and are sent again when the next one is
 * accepted, while the records of unanswered requests are dropped when a connection is lost.
 */
#include "platform/push/mqtt/mqtt_session.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "platform/push/broker_address.h"
#include "platform/push/push_topic.h"
#include "platform/push/push_wire.h"
#include "platform/push/retry_backoff.h"

namespace platform::mqtt {
namespace {

using Clock = std::chrono::steady_clock;

// What went wrong, in words: the library has none for some of its codes ("Unknown error."),
// among them the one for a broker that took the connection and then said nothing.
std::string Reason(int rc) {
    // errno holds only until the next failing system call, so callers fetch the reason before they
    // log, which writes to the socket.
    if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
    if (rc == MOSQ_ERR_KEEPALIVE) return "the broker stopped answering";
    const char* text = mosquitto_strerror(rc);
    if (!text || std::string_view(text).starts_with("Unknown"))
        return "error " + std::to_string(rc) + " of the MQTT library";
    return text;
}

// Commands are not read while mosquitto_loop waits, so this bounds how long one can lie there on a
// quiet connection.
constexpr int kLoopTimeoutMs = 50;
constexpr int kKeepaliveSeconds = 10;
// QoS 1 delivers at least once, so the same message can reach the application twice.
constexpr int kQos = 1;
constexpr unsigned kSessionExpirySeconds = 7 * 24 * 3600;
// Covers only the wait for the broker's answer after the network connection is made.
constexpr double kConnectTimeoutSeconds = 10;
constexpr const char* kTokenFile = "push_token";
constexpr size_t kTokenLength = 32;
constexpr size_t kShortToken = 8;

// The length must match exactly: a stored text of 33 characters, say with a line break at its end,
// is rejected and a new token replaces it.
bool ValidToken(std::string_view token) {
    if (token.size() != kTokenLength) return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string MakeToken() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string token;
    // Each digit carries 4 random bits, so 32 digits make 128; 16 divides the generator's range
    // evenly, so no digit is favoured.
    for (size_t i = 0; i < kTokenLength; ++i) token += hex[random() % 16];
    return token;
}

std::string ShortToken(std::string_view token) {
    return std::string(token.substr(0, kShortToken)) + "...";
}

// Offline waits for the next attempt, Connecting has a network connection but no answer from the
// broker yet, and Online has been accepted. Subscriptions are sent only when Online.
enum class Link { Offline, Connecting, Online };

// The library keeps a raw pointer to this object for its callbacks, so the object must stay in
// place until Run has destroyed the client.
class Session {
  public:
    Session(const SessionOptions& options, int socket) : _options(options), _socket(socket) {}

    // Returns 2 when the address or the client cannot be set up, and 0 after an ordered end;
    // failed connections do not end it but are retried.
    int Run() {
        std::string error;
        _address = ParseBrokerAddress(_options.broker, error);
        if (!_address) {
            Log('E', engine::Fmt("push: the broker address \"{0}\" is not usable: {1}",
                                 _options.broker, error));
            return 2;
        }
        LoadToken();
        mosquitto_lib_init();
        // The token is the client id, so it has to be loaded by now. The false asks the broker to
        // resume an earlier session under that id.
        _mosq = mosquitto_new(_token.c_str(), false, this);
        if (!_mosq || !SetUpCallbacks()) {
            Log('E', "push: cannot create the MQTT client");
            if (_mosq) mosquitto_destroy(_mosq);
            mosquitto_lib_cleanup();
            return 2;
        }

        while (!_quit) {
            int wait = 0;
            if (_link == Link::Offline) {
                // While offline the loop sleeps in poll until the next attempt is due, and a
                // command wakes it early. With 1.5 s left the wait is 1500 ms; an overdue attempt
                // gives 0. Otherwise the wait stays 0, because mosquitto_loop does the waiting.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    _nextAttempt - Clock::now());
                wait = static_cast<int>(std::max<long long>(0, left.count()));
            }
            ReadCommands(wait);
            if (_quit) break;

            if (_link == Link::Offline) {
                // The clock is checked again because a command may have ended the wait early.
                // After a successful Connect the next turn begins to serve the connection.
                if (Clock::now() >= _nextAttempt) Connect();
                continue;
            }
            const int rc = mosquitto_loop(_mosq, kLoopTimeoutMs, 1);
            // OnDisconnect may already have handled the loss inside the loop call; the link test
            // keeps one loss from advancing the backoff twice.
            if (rc != MOSQ_ERR_SUCCESS && _link != Link::Offline) Lost(rc);
            // Waits for Offline, so the client is rebuilt only after the refused connection has
            // ended.
            if (_renewToken && _link == Link::Offline) RenewToken();
            // Comes after the loop call, so answers that arrived in this turn already count.
            ReportSettled();
            if (_link == Link::Connecting &&
                Clock::now() - _connectStarted >
                    std::chrono::duration<double>(kConnectTimeoutSeconds)) {
                Log('W', engine::Fmt(
                             "push: the broker {0} did not accept the connection in time; retrying",
                             _address->text()));
                mosquitto_disconnect(_mosq);
                Lost(MOSQ_ERR_CONN_LOST);
            }
        }

        if (_link == Link::Online) {
            // A normal disconnect: the broker keeps the session for the next run. Offline
            // first, so the disconnect callback does not take it for a lost connection.
            _link = Link::Offline;
            mosquitto_disconnect_v5(_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
            // Gives the disconnect packet up to five short turns to leave, so a stuck connection
            // cannot hold up the exit for long.
            for (int i = 0; i < 5 && mosquitto_want_write(_mosq); ++i) mosquitto_loop(_mosq, 10, 1);
        }
        mosquitto_destroy(_mosq);
        mosquitto_lib_cleanup();
        return 0;
    }

  private:
    // --- the application's socket ---

    void Send(char type, const std::vector<std::string_view>& fields) {
        // After a failed write later frames are dropped, so the closing steps can still run and
        // log without an application.
        if (_parentGone) return;
        const std::string frame = wire::Encode(type, fields);
        size_t sent = 0;
        while (sent < frame.size()) {
            // write may take only part of a frame; the rest follows from the same offset, since
            // the reader needs whole frames in order.
            const ssize_t n = write(_socket, frame.data() + sent, frame.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The application is gone: nobody to serve.
                _parentGone = true;
                _quit = true;
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    void Log(char level, const std::string& text) {
        Send(wire::kLog, {std::string_view(&level, 1), text});
    }

    // Waits up to timeoutMs for commands and applies every whole one that has come.
    void ReadCommands(int timeoutMs) {
        pollfd fd{_socket, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return;
        char buffer[16384];
        // One read takes at most 16384 bytes; what is left waits for the next turn, and a frame
        // cut in two is completed in _reader by a later read.
        const ssize_t n = read(_socket, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // Zero bytes means that the application closed its end, which counts as an order to quit.
        if (n <= 0) {
            _parentGone = true;
            _quit = true;
            return;
        }
        _reader.Append(buffer, static_cast<size_t>(n));
        while (auto frame = _reader.Next()) Apply(*frame);
        if (_reader.broken()) _quit = true;
    }

    // A command carries a sequence number and a topic. One with another field count or a bad topic
    // is ignored and does not advance _seq.
    void Apply(const wire::Frame& frame) {
        if (frame.type == wire::kQuit) {
            _quit = true;
            return;
        }
        if (frame.fields.size() != 2) return;
        const std::string& topic = frame.fields[1];
        if (!TopicName(topic)) return;
        _seq = frame.fields[0];
        _settledSent = false;
        if (frame.type == wire::kSubscribe) {
            // A topic is on at most one of the two lists. Unsubscribing from "news" and then
            // subscribing again takes it off _leaving and puts it back on _wanted.
            std::erase(_leaving, topic);
            if (std::find(_wanted.begin(), _wanted.end(), topic) == _wanted.end())
                _wanted.push_back(topic);
            // In the other link states changing the lists is enough, because Accepted sends them
            // both.
            if (_link == Link::Online) SendSubscribe({topic});
        } else if (frame.type == wire::kUnsubscribe) {
            std::erase(_wanted, topic);
            if (std::find(_leaving.begin(), _leaving.end(), topic) == _leaving.end())
                _leaving.push_back(topic);
            if (_link == Link::Online) SendUnsubscribe(topic);
        }
    }

    void ReportSettled() {
        // Reports once per quiet state, with the newest sequence number: if commands 4 and 5 are
        // both answered before this runs, a single report with 5 covers them.
        if (_link != Link::Online || !_awaiting.empty() || _settledSent) return;
        _settledSent = true;
        Send(wire::kSettled, {_seq});
    }

    // --- the token ---

    std::string TokenPath() const { return engine::files::Join(_options.dataPath, kTokenFile); }

    void LoadToken() {
        auto stored = engine::files::ReadText(TokenPath());
        if (stored && ValidToken(stored.value())) {
            _token = stored.value();
        } else {
            // A missing, unreadable or malformed token ends up here. The new one is another client
            // id, so the broker will not resume the session held under the old one.
            NewToken();
        }
    }

    void NewToken() {
        _token = MakeToken();
        engine::files::CreateDirectories(_options.dataPath);
        auto written = engine::files::WriteAtomic(TokenPath(), _token);
        // A failed write does not stop the session: the token serves this run, but the next start
        // will not find it.
        if (!written) {
            Log('E', engine::Fmt("push: cannot keep the token in {0}: {1}", TokenPath(),
                                 written.error()));
        }
    }

    void RenewToken() {
        _renewToken = false;
        NewToken();
        mosquitto_reinitialise(_mosq, _token.c_str(), false, this);
        // Reinitialising clears the client's settings, so the protocol version, callbacks and TLS
        // options must be set again before the next connection.
        SetUpCallbacks();
    }

    // --- connection ---

    bool SetUpTls() {
        if (!_address->tls) return true;
        // The system's certificate store, plus the host settings' own authority when given;
        // the peer's certificate and host name are always checked.
        mosquitto_int_option(_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        const std::string& ca = _options.caFile;
        if (!ca.empty()) {
            const int rc = mosquitto_tls_set(_mosq, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
            if (rc != MOSQ_ERR_SUCCESS) {
                Log('E', engine::Fmt("push: cannot use the certificate authority {0}: {1}", ca,
                                     mosquitto_strerror(rc)));
                // At start-up this makes Run give up, rather than go on without the authority the
                // settings ask for.
                return false;
            }
        }
        mosquitto_tls_opts_set(_mosq, 1, nullptr, nullptr);
        mosquitto_tls_insecure_set(_mosq, false);
        return true;
    }

    bool SetUpCallbacks() {
        // The session expiry and the user properties exist only in MQTT v5, so the version is
        // chosen before any connection is made.
        mosquitto_int_option(_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_connect_v5_callback_set(_mosq, &Session::OnConnect);
        mosquitto_disconnect_v5_callback_set(_mosq, &Session::OnDisconnect);
        mosquitto_message_v5_callback_set(_mosq, &Session::OnMessage);
        mosquitto_subscribe_v5_callback_set(_mosq, &Session::OnSubscribe);
        mosquitto_unsubscribe_v5_callback_set(_mosq, &Session::OnUnsubscribe);
        return SetUpTls();
    }

    void Connect() {
        Send(wire::kConnecting, {});
        mosquitto_property* props = nullptr;
        // Without this property an MQTT v5 session ends together with its connection, and the
        // broker would hold no messages for an absent install.
        mosquitto_property_add_int32(&props, MQTT_PROP_SESSION_EXPIRY_INTERVAL,
                                     kSessionExpirySeconds);
        // A blocking connect; the broker's answer arrives in the loop.
        const int rc = mosquitto_connect_bind_v5(_mosq, _address->host.c_str(), _address->port,
                                                 kKeepaliveSeconds, nullptr, props);
        // The connect call does not take over the list, so it is freed here on success and failure
        // alike.
        mosquitto_property_free_all(&props);
        if (rc != MOSQ_ERR_SUCCESS) {
            const std::string reason = Reason(rc);
            // Only the first failure of an outage is logged; the flag is cleared when a broker
            // accepts.
            if (!_outageLogged) {
                Log('W', engine::Fmt("push: cannot reach the broker {0}: {1}; retrying",
                                     _address->text(), reason));
                _outageLogged = true;
            }
            GoOffline();
            return;
        }
        // The broker's answer is handled only in a later mosquitto_loop, so this cannot overwrite
        // Online.
        _link = Link::Connecting;
        _connectStarted = Clock::now();
    }

    void Lost(int rc) {
        if (!_outageLogged) {
            // A failed TLS handshake (an untrusted certificate, another host's name) ends here.
            const std::string reason = Reason(rc);
            // The wording depends on the state before the loss, so GoOffline has to come
            // afterwards.
            Log('W', engine::Fmt(_link == Link::Online
                                     ? "push: lost the broker {0} ({1}); reconnecting"
                                     : "push: cannot connect to the broker {0} ({1}); retrying",
                                 _address->text(), reason));
            _outageLogged = true;
        }
        GoOffline();
    }

    void GoOffline() {
        _link = Link::Offline;
        // Answers to requests on the old connection will not come, and waiting for them would
        // block the settled report for good. _leaving is kept, so those topics are sent again.
        _awaiting.clear();
        _unsubscribing.clear();
        _settledSent = false;
        // Next moves the backoff on, so it is called once for each loss. The application is told
        // the plain delay, while the actual wait uses the spread one.
        const double delay = _backoff.Next();
        Send(wire::kOffline, {std::to_string(delay)});
        _nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(_backoff.Spread(delay)));
    }

    void Accepted(bool sessionPresent) {
        _link = Link::Online;
        _backoff.Reset();
        _outageLogged = false;
        _settledSent = false;
        Log('I', engine::Fmt("push: connected to {0} as {1}{2}", _address->text(),
                             ShortToken(_token), sessionPresent ? " (session kept)" : ""));
        Send(wire::kAccepted, {_token, sessionPresent ? "1" : "0"});
        // The library does not restore subscriptions: drop what was left while offline, then
        // subscribe the whole wanted set.
        for (const std::string& topic : _leaving) SendUnsubscribe(topic);
        SendSubscribe(_wanted);
    }

    // --- subscriptions ---

    void SendSubscribe(const std::vector<std::string>& topics) {
        std::vector<std::string> mqtt;
        for (const std::string& topic : topics) {
            // A topic that cannot be mapped is left out without holding back the others.
            if (auto mapped = MqttTopic(_options.prefix, topic)) mqtt.push_back(std::move(*mapped));
        }
        if (mqtt.empty()) return;
        std::vector<char*> pointers;
        // The pointers are taken in a second pass because a growing vector moves its strings,
        // which would leave earlier pointers dangling.
        for (std::string& topic : mqtt) pointers.push_back(topic.data());
        int mid = 0;
        // Retained messages only for a subscription the session did not hold yet, so a
        // resubscription after a reconnect does not deliver them again.
        const int rc = mosquitto_subscribe_multiple(_mosq, &mid, static_cast<int>(pointers.size()),
                                                    pointers.data(), kQos,
                                                    MQTT_SUB_OPT_SEND_RETAIN_NEW, nullptr);
        if (rc == MOSQ_ERR_SUCCESS) {
            // The whole set shares one message id, so one acknowledgement answers all of its
            // topics.
            _awaiting.insert(mid);
        } else {
            Log('W', engine::Fmt("push: cannot subscribe yet ({0}); will on the next connection",
                                 Reason(rc)));
        }
    }

    void SendUnsubscribe(const std::string& topic) {
        auto mapped = MqttTopic(_options.prefix, topic);
        if (!mapped) return;
        int mid = 0;
        if (mosquitto_unsubscribe_v5(_mosq, &mid, mapped->c_str(), nullptr) == MOSQ_ERR_SUCCESS) {
            // The acknowledgement names only the message id, so the topic is kept here for
            // OnUnsubscribe. If the request fails, the topic stays on _leaving for the next
            // connection.
            _unsubscribing[mid] = topic;
            _awaiting.insert(mid);
        }
    }

    // The application topic of an MQTT topic this session asked for, or nothing: a broker may
    // send anything, and only the wanted topics are the application's business.
    std::optional<std::string> WantedTopic(const char* mqttTopic) const {
        if (!mqttTopic) return std::nullopt;
        const std::string topic = AppTopic(_options.prefix, mqttTopic);
        // This also drops messages that still arrive for a topic between its unsubscribe command
        // and the broker's confirmation.
        if (std::find(_wanted.begin(), _wanted.end(), topic) == _wanted.end()) return std::nullopt;
        return topic;
    }

    // --- libmosquitto callbacks (inside mosquitto_loop) ---

    static void OnConnect(mosquitto*, void* self, int rc, int flags, const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        if (rc == 0) {
            // Bit 0 of the flags is MQTT's "session present": the broker still had the session of
            // this client id.
            session->Accepted((flags & 1) != 0);
            return;
        }
        // Setting the flag here keeps Lost from logging a second, vaguer warning when the refused
        // connection closes.
        if (!session->_outageLogged) {
            session->Log('W', engine::Fmt("push: the broker {0} refused the connection: {1}",
                                          session->_address->text(), mosquitto_reason_string(rc)));
            session->_outageLogged = true;
        }
        // The broker will not take this token as a client id: a new one is made once the loop
        // has returned, and the application then receives it as a changed token.
        if (rc == MQTT_RC_CLIENTID_NOT_VALID) session->_renewToken = true;
    }

    static void OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        // Code 0 would read as "no error" in the log, so it is passed on as a lost connection.
        // When the link is already Offline the loss has been dealt with or the end was intended.
        if (session->_link != Link::Offline) session->Lost(rc == 0 ? MOSQ_ERR_CONN_LOST : rc);
    }

    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                          const mosquitto_property* props) {
        auto* session = static_cast<Session*>(self);
        const std::optional<std::string> topic = session->WantedTopic(message->topic);
        if (!topic) return;
        std::string data;
        // The payload is raw bytes that may contain zeros, so it is copied by its length and not
        // as a C string.
        if (message->payload && message->payloadlen > 0)
            data.assign(static_cast<const char*>(message->payload),
                        static_cast<size_t>(message->payloadlen));
        std::string from;
        bool skipFirst = false;
        // Walks through the user properties. The first call must not skip, later ones must, or the
        // same property would be found forever. With "lang" and then "from" = "ana", the second
        // turn sets the sender and the third finds nothing and ends the loop.
        for (const mosquitto_property* p = props; p;) {
            char* name = nullptr;
            char* value = nullptr;
            p = mosquitto_property_read_string_pair(p, MQTT_PROP_USER_PROPERTY, &name, &value,
                                                    skipFirst);
            skipFirst = true;
            if (p && name && value && from.empty() && std::string_view(name) == "from")
                from = value;
            // The library allocates both strings for the caller; after a search that found nothing
            // they are null, which free accepts.
            std::free(name);
            std::free(value);
        }
        if (from.empty()) from = *topic;
        session->Send(wire::kMessage, {from, *topic, data});
    }

    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                            const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        session->_awaiting.erase(mid);
        for (int i = 0; i < count; ++i) {
            // Codes from 0x80 up are refusals, lower ones the granted QoS. A refused topic counts
            // as answered but stays on _wanted, so the next connection asks again.
            if (granted[i] >= 0x80) {
                session->Log('W', engine::Fmt("push: the broker refused a subscription: {0}",
                                              mosquitto_reason_string(granted[i])));
            }
        }
        session->Log('I', engine::Fmt("push: the broker confirmed {0} subscription(s)", count));
        session->Send(wire::kSuback, {});
    }

    static void OnUnsubscribe(mosquitto*, void* self, int mid, const mosquitto_property*) {
        auto* session = static_cast<Session*>(self);
        session->_awaiting.erase(mid);
        auto found = session->_unsubscribing.find(mid);
        if (found == session->_unsubscribing.end()) return;
        // Copied because erasing the entry destroys the string that found points to.
        const std::string topic = found->second;
        session->_unsubscribing.erase(found);
        // Confirmed gone (unless subscribed again since, which took it off the list already).
        if (std::find(session->_leaving.begin(), session->_leaving.end(), topic) !=
            session->_leaving.end()) {
            std::erase(session->_leaving, topic);
            session->Send(wire::kLeft, {topic});
        }
    }

    SessionOptions _options;
    // Used for both commands and events; this class does not close it.
    int _socket;
    std::optional<BrokerAddress> _address;
    wire::Reader _reader;
    bool _quit = false;
    // Set only together with _quit; it also silences Send.
    bool _parentGone = false;
    mosquitto* _mosq = nullptr;
    std::string _token;
    std::string _seq = "0";  // the last command applied
    // Cleared by a new command, a lost connection and a new one, so each of these leads to a fresh
    // report.
    bool _settledSent = false;
    std::vector<std::string> _wanted;
    std::vector<std::string> _leaving;  // unsubscribed, not yet confirmed by the broker
    std::map<int, std::string> _unsubscribing;
    std::set<int> _awaiting;  // subscribe and unsubscribe requests the broker has not answered
    Link _link = Link::Offline;
    RetryBackoff _backoff;
    // Starts at the present moment, so the first attempt is made without delay.
    Clock::time_point _nextAttempt = Clock::now();
    // Means something only while the link is Connecting.
    Clock::time_point _connectStarted;
    bool _outageLogged = false;
    bool _renewToken = false;
};

}  // namespace

// Blocks until the session ends; the temporary Session lives until Run has returned, as the
// callbacks need.
int RunSession(const SessionOptions& options, int socket) {
    return Session(options, socket).Run();
}

}  // namespace platform::mqtt
