#pragma once
// The desktop push client: MQTT v5 through libmosquitto to the broker named in the host
// settings. One thread of its own holds the connection; its events are posted to the main
// thread, and the main thread only queues subscribe and unsubscribe, so a broker that is slow,
// down or silent never costs a frame anything.
//
// - The token is a random identifier made once per install and kept in the data folder
//   ("push_token"); it is the MQTT client id, so the broker keeps one persistent session per
//   install (clean start off, session expiry SESSION_EXPIRY_SECONDS) and holds QoS 1 messages
//   while the install is away.
// - The wanted subscriptions are kept in the data folder too ("push_topics.json"). On every
//   (re)connect the client unsubscribes what was dropped while offline and subscribes the whole
//   wanted set itself (the library does not), QoS 1, keepalive KEEPALIVE_SECONDS.
// - Lost or refused connections are retried with a doubling back-off between
//   RETRY_FIRST_SECONDS and RETRY_MAX_SECONDS.
// - A message's sender is its "from" user property, or else its topic.
// - The token is a credential: log lines show it shortened (ShortToken).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/push/push_client.h"

namespace platform {

class DesktopPushClient : public PushClient {
  public:
    static constexpr int KEEPALIVE_SECONDS = 10;
    static constexpr int QOS = 1;
    static constexpr unsigned SESSION_EXPIRY_SECONDS = 7 * 24 * 3600;
    static constexpr double RETRY_FIRST_SECONDS = 0.25;
    static constexpr double RETRY_MAX_SECONDS = 5;
    // A connection that is not accepted within this time is dropped and tried again.
    static constexpr double CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr const char* TOKEN_FILE = "push_token";
    static constexpr const char* TOPICS_FILE = "push_topics.json";
    static constexpr size_t TOKEN_LENGTH = 32;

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
    // Subscription acknowledgements received so far (each SUBACK counts once).
    int subscribeAcks() const;
    // Connected, with every subscribe and unsubscribe asked for so far answered by the broker.
    bool settled() const;

    // The first characters of a token followed by "...", for log lines.
    static std::string ShortToken(std::string_view token);

    // The state shared with the client thread (defined in the .cpp).
    struct Core;

  private:
    void EnsureStarted();
    void LoadTopics();
    std::shared_ptr<Core> _core;
};

}  // namespace platform
