/*
 * Subscribe and unsubscribe change two plain vectors at once, while tokens and messages travel
 * through the current world's post queue to whichever handler is set when they run. The handlers
 * and the last token sit in one shared block that posted calls hold only weakly, so an event still
 * queued when the client is destroyed does nothing.
 */
#include "platform/push/null_push_client.h"

#include <algorithm>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/push/push_topic.h"

namespace platform {

struct NullPushClient::Handlers {
    TokenHandler token;
    MessageHandler message;
    // Kept so that a handler set late can still be given the token; empty means there is nothing
    // to replay.
    std::string lastToken;
};

NullPushClient::NullPushClient(bool configured)
    : _configured(configured), _handlers(std::make_shared<Handlers>()) {}

NullPushClient::~NullPushClient() = default;

void NullPushClient::SetTokenReceived(TokenHandler handler) {
    _handlers->token = std::move(handler);
    if (!_handlers->lastToken.empty()) EmitToken(_handlers->lastToken);
}

void NullPushClient::SetMessageReceived(MessageHandler handler) {
    _handlers->message = std::move(handler);
}

bool NullPushClient::Subscribe(const std::string& topic) {
    if (!TopicName(topic)) {
        engine::Log::Error(engine::Fmt("push: refused to subscribe to \"{0}\"", topic));
        return false;
    }
    // Recorded before the duplicate test, so two subscribes to one topic give two calls but one
    // subscription.
    _calls.push_back("subscribe " + topic);
    if (std::find(_subscriptions.begin(), _subscriptions.end(), topic) == _subscriptions.end())
        _subscriptions.push_back(topic);
    return true;
}

bool NullPushClient::Unsubscribe(const std::string& topic) {
    if (!TopicName(topic)) {
        engine::Log::Error(engine::Fmt("push: refused to unsubscribe from \"{0}\"", topic));
        return false;
    }
    _calls.push_back("unsubscribe " + topic);
    std::erase(_subscriptions, topic);
    return true;
}

void NullPushClient::EmitToken(const std::string& token) {
    _handlers->lastToken = token;
    std::weak_ptr<Handlers> weak = _handlers;
    engine::World::Current().Post([weak, token] {
        // The handler is looked up at delivery, so one replaced after the emit still gets the
        // event.
        auto handlers = weak.lock();
        if (handlers && handlers->token) handlers->token(token);
    });
}

void NullPushClient::EmitMessage(const PushMessage& message) {
    std::weak_ptr<Handlers> weak = _handlers;
    engine::World::Current().Post([weak, message] {
        auto handlers = weak.lock();
        if (handlers && handlers->message) handlers->message(message);
    });
}

}  // namespace platform
