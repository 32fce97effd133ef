#pragma once
// The push-messaging client as the application sees it: a registration token, incoming messages,
// and topic subscribe / unsubscribe. Topics are named "/topics/{name}" as on the phone; each
// implementation maps them onto its own service. Every event reaches its handler on the main
// thread, on a later frame; subscribe and unsubscribe return at once and are never awaited.
//
// Implementations: DesktopPushClient (MQTT through libmosquitto) and NullPushClient (tests).
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct PushMessage {
    std::string from;   // the sender: the message's "from" property, or else its topic
    std::string topic;  // "/topics/{name}" (or the service's own topic when it has no such name)
    std::string data;   // the payload as sent
};

// What a client is built from: the host settings' push fields and the install's data folder.
struct PushSettings {
    std::string broker;       // "mqtt://host[:port]" or "mqtts://host[:port]"; empty: none
    std::string topicPrefix;  // topics live below it; empty: kDefaultTopicPrefix
    std::string caFile;       // extra certificate authority for mqtts; empty: the system's
    std::string dataPath;     // the install's data folder: token and subscription set
};

class PushClient {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    virtual ~PushClient() = default;

    // True when a push service is configured for this install (the service check asks this).
    virtual bool configured() const = 0;

    // The token event: fires once the service has accepted this install, and again only when the
    // token changes. A handler set after the token arrived receives it on the next frame.
    virtual void SetTokenReceived(TokenHandler handler) = 0;
    virtual void SetMessageReceived(MessageHandler handler) = 0;

    // topic is "/topics/{name}"; a topic that is not of that form, or whose name is not valid,
    // is refused with a log line and false.
    virtual bool Subscribe(const std::string& topic) = 0;
    virtual bool Unsubscribe(const std::string& topic) = 0;

    // The topics this install should be subscribed to now, in the order first asked for.
    virtual std::vector<std::string> subscriptions() const = 0;
};

}  // namespace platform
