/*
 * Keeps the push client's topics, and what the server is told about this device, in step with the
 * configured language and region. Initialize sets the device id and hooks up the callbacks; after
 * that a new token or a settings change drives the work. Both lead to SendRegistration, a routine
 * that posts the form and logs the outcome. They share the topic list stored in Config:
 * RegisterTopics rewrites it, while FollowStoredTopics only brings the client in line with it.
 */
#include "app/notify/notification.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/core/check_google_play_service.h"
#include "app/notify/notification_services.h"
#include "app/settings/config.h"
#include "app/settings/language.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/net/web_request.h"
#include "platform/push/push_client.h"

namespace Services {
namespace {
constexpr size_t kShortToken = 8;

// The push token is a credential: log lines carry only its first characters.
std::string Shortened(const std::string& token) {
    if (token.empty()) return token;
    // Shows at most eight characters and never more than half the token: a token of 6 shows 3, one
    // of 40 shows 8.
    return token.substr(0, std::min(kShortToken, token.size() / 2)) + "...";
}
}  // namespace

void Notification::Initialize() {
    // The id and the Enabled state are set before the callbacks are hooked up, because
    // SendRegistration sends nothing without them.
    _userID = engine::Application::deviceUniqueIdentifier();
    Config::setNotifyEnabled(Types::ActiveState::Enabled);
    InitializeFCM();
}

void Notification::InitializeFCM() {
    if (!CheckGooglePlayService::supported()) return;
    platform::PushClient* client = PushService();
    if (!client) {
        engine::Log::Warning("push client is not available");
        return;
    }
    engine::Ref<Notification> self(this);
    client->SetTokenReceived([self](const std::string& token) {
        if (Notification* n = self.get()) n->OnTokenReceived(token);
    });
    client->SetMessageReceived([self](const platform::PushMessage& message) {
        if (Notification* n = self.get()) n->OnMessageReceived(message);
    });
    if (Config* config = Config::Origin()) {
        _languageSub = config->onChangeLanguage.Subscribe([self](const Types::LanguageType&) {
            if (Notification* n = self.get()) n->RegisterTopics();
        });
        _regionSub = config->onChangeRegion.Subscribe([self](const Types::RegionType&) {
            if (Notification* n = self.get()) n->RegisterTopics();
        });
    }
}

void Notification::OnTokenReceived(const std::string& token) {
    engine::Log::Info("Received Registration Token: " + Shortened(token));
    _registrationID = token;
    // Stored topics are kept as they are and only the report is sent from here. With none stored,
    // RegisterTopics creates them and starts the report itself, so that branch sends no second
    // one.
    if (!Config::fcmTopics().empty()) {
        FollowStoredTopics();
        StartRoutine(SendRegistration());
    } else {
        RegisterTopics();
        FollowStoredTopics();
    }
}

void Notification::FollowStoredTopics() {
    platform::PushClient* client = PushService();
    if (!client) return;
    std::vector<std::string> wanted;
    for (const std::string& topic : Config::fcmTopics()) wanted.push_back(kTopicPath + topic);
    // This is a copy, so the client may change its own list during the loops below. With A and B
    // held and B and C wanted, A is dropped, C is added and B is left untouched.
    const std::vector<std::string> held = client->subscriptions();
    auto contains = [](const std::vector<std::string>& list, const std::string& topic) {
        return std::find(list.begin(), list.end(), topic) != list.end();
    };
    for (const std::string& topic : held) {
        if (!contains(wanted, topic)) client->Unsubscribe(topic);
    }
    for (const std::string& topic : wanted) {
        if (!contains(held, topic)) client->Subscribe(topic);
    }
}

void Notification::OnMessageReceived(const platform::PushMessage& message) {
    engine::Log::Info("Received a new message from: " + message.from);
}

std::vector<std::string> Notification::TopicsFor(Types::LanguageType language,
                                                 Types::RegionType region) {
    const std::string lang = Language::GetCode(language);
    const std::string area = Region::GetCode(region);
    return {"language-" + lang, "region-" + area, lang + "-" + area};
}

void Notification::RegisterTopics() {
    platform::PushClient* client = PushService();
    // The old topics have to be dropped before setFcmTopics replaces the list that names them.
    // Without a client the new list is still stored, and FollowStoredTopics applies it when a
    // token arrives.
    for (const std::string& topic : Config::fcmTopics()) {
        if (client) client->Unsubscribe(kTopicPath + topic);
    }
    std::vector<std::string> topics = TopicsFor(Config::language(), Config::region());
    Config::setFcmTopics(topics);
    for (const std::string& topic : topics) {
        if (client) client->Subscribe(kTopicPath + topic);
    }
    if (Config* config = Config::Origin()) config->WriteJSON();
    StartRoutine(SendRegistration());
}

void Notification::UpdateInfo() {
    RegisterTopics();
}

int Notification::TimeZoneHours(std::time_t now) {
    std::tm local{};
    // The offset includes any daylight saving in force at that moment, so the result can differ
    // between summer and winter.
    localtime_r(&now, &local);
    // Integer division truncates towards zero, as the report wants.
    return static_cast<int>(local.tm_gmtoff / 3600);
}

engine::Routine Notification::SendRegistration() {
    engine::Log::Info(engine::Fmt("UserID:{0},  _registrationID{1}, Config.notifyEnabled:{2}",
                                  _userID, Shortened(_registrationID), Config::notifyEnabled()));
    const std::string address = Config::NOTIF_REGISTER();
    // A language change before the first token stops here with its topics already stored; the
    // token's arrival starts the report again.
    if (_userID.empty() || _registrationID.empty() ||
        Config::notifyEnabled() == Types::ActiveState::Disabled || address.empty())
        co_return;

    const int hours = TimeZoneHours(std::time(nullptr));
    const engine::WebRequest::FormFields form = {
        {"uid", _userID},
        {"provider", _providerName},
        {"rid", _registrationID},
        {"lang", Language::GetCode(Config::language())},
        {"region", Region::GetCode(Config::region())},
        {"timezone", std::to_string(hours)},
    };
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::PostForm(address, form);
    request->Send();
    // The routine is suspended here until the request finishes, and its shared pointer keeps the
    // request alive meanwhile.
    co_await *request;

    // A failure is only logged, with no retry here; the next token, settings change or UpdateInfo
    // sends a new report.
    if (request->isNetworkError() || request->isHttpError()) {
        engine::Log::Error(engine::Fmt("Error downloading : {0} {1}", request->isNetworkError(),
                                       request->error()));
    } else {
        engine::Log::Info(engine::Fmt("Success download {0}", request->text()));
    }
}

}  // namespace Services
