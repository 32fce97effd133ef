#pragma once
// A push client with no service behind it, for tests: it records every subscribe and
// unsubscribe, and the test decides when a token or a message arrives. Events are posted to the
// main thread like the real client's, so they arrive on the next frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/push/push_client.h"

namespace platform {

class NullPushClient : public PushClient {
  public:
    explicit NullPushClient(bool configured = true);
    ~NullPushClient() override;

    bool configured() const override { return _configured; }
    void SetTokenReceived(TokenHandler handler) override;
    void SetMessageReceived(MessageHandler handler) override;
    bool Subscribe(const std::string& topic) override;
    bool Unsubscribe(const std::string& topic) override;
    std::vector<std::string> subscriptions() const override { return _subscriptions; }

    // --- test controls ---
    // Delivers a token / a message on the next frame of the current world.
    void EmitToken(const std::string& token);
    void EmitMessage(const PushMessage& message);
    // Every accepted call in order: "subscribe /topics/x", "unsubscribe /topics/x".
    const std::vector<std::string>& calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }

  private:
    struct Handlers;
    bool _configured;
    std::shared_ptr<Handlers> _handlers;
    std::vector<std::string> _subscriptions;
    std::vector<std::string> _calls;
};

}  // namespace platform
