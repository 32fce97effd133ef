#pragma once
// The desktop push client: MQTT v5 through libmosquitto to the broker named in the host
// settings. The connection lives in a process of its own (spherecast-mqtt, mqtt/mqtt_session.h),
// watched by a thread of this client: whatever the network sends can at worst end that
// process, which the client then starts again. Events are posted to the main thread, and the
// main thread only queues subscribe and unsubscribe, so a broker that is slow, down, silent or
// hostile never costs a frame anything.
//
// - The token is a random identifier made once per install and kept in the data folder
//   ("push_token"); it is the MQTT client id, so the broker keeps one persistent session per
//   install (clean start off, session expiry 7 days) and holds QoS 1 messages while the
//   install is away.
// - The wanted subscriptions are kept in the data folder too ("push_topics.json"). On every
//   (re)connect the unsubscriptions made while offline are sent and the whole wanted set is
//   subscribed again (the library does not), QoS 1. The application decides what is wanted:
//   it sets the whole set on every token event.
// - Lost or refused connections, and an MQTT process that ended, are retried with RetryBackoff.
// - Only messages for a wanted topic reach the application. A message's sender is its "from"
//   user property, or else its topic.
// - The token is a credential: log lines show it shortened (ShortToken).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/push/push_client.h"

namespace platform {

class DesktopPushClient : public PushClient {
  public:
    static constexpr const char* kTokenFile = "push_token";
    static constexpr const char* kTopicsFile = "push_topics.json";
    static constexpr size_t kTokenLength = 32;

    explicit DesktopPushClient(PushSettings settings);
    // Stops the thread and leaves the broker with a clean disconnect (the session stays).
    ~DesktopPushClient() override;
    DesktopPushClient(const DesktopPushClient&) = delete;
    DesktopPushClient& operator=(const DesktopPushClient&) = delete;

    static std::unique_ptr<PushClient> Create(const PushSettings& settings);

    bool configured() const override;
    void SetTokenReceived(TokenHandler handler) override;
    void SetMessageReceived(MessageHandler handler) override;
    bool Subscribe(const std::string& topic) override;
    bool Unsubscribe(const std::string& topic) override;
    std::vector<std::string> subscriptions() const override;

    // --- state, readable from any thread ---
    bool connected() const;
    // Connections the broker accepted so far.
    int acceptedConnections() const;
    // Subscription acknowledgements received so far (each kSuback counts once).
    int subscribeAcks() const;
    // MQTT processes that ended without being asked to.
    int processRestarts() const;
    // The delay before each reconnection so far, in seconds, before its random spread.
    std::vector<double> retryDelays() const;
    // Connected, with every subscribe and unsubscribe asked for so far answered by the broker.
    bool settled() const;

    // The first characters of a token followed by "...", for log lines.
    static std::string ShortToken(std::string_view token);
    // The MQTT program: beside the running executable, or else the one this build made.
    static std::string MqttProgram();

    // The state shared with the session thread (push_client_core.h).
    struct Core;

  private:
    void EnsureStarted();
    void LoadTopics();
    std::shared_ptr<Core> _core;
};

}  // namespace platform
