#include "app/notify/notification_services.h"

#include <utility>

#include "app/core/app_services.h"
#include "app/notify/notification.h"
#include "app/settings/config.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world_services.h"
#include "platform/service_check/google_service.h"

namespace Services {
namespace {

// Installed per world, like the root's other hooks: the client's events go to this world, so
// the client ends with it (its slot goes after the objects' destroy hooks have run).
struct NotifyState {
    PushClientFactory factory;
    std::unique_ptr<platform::PushClient> client;
    engine::Ref<Notification> instance;
};

NotifyState& State() {
    return engine::CurrentService<NotifyState>();
}

}  // namespace

void InstallNotification(PushClientFactory factory) {
    ResetNotification();
    State().factory = std::move(factory);

    auto& services = AppServices::Get();
    services.notificationInit = [](engine::GameObject& root) {
        // One registration component per run, even if both the start scene and the wizard ask.
        Notification* notification = State().instance.get();
        if (!notification) {
            notification = root.AddComponent<Notification>();
            State().instance = engine::Ref<Notification>(notification);
        }
        notification->Initialize();
    };
    services.notificationUpdate = [] {
        if (Notification* notification = State().instance.get()) notification->UpdateInfo();
    };
    platform::GoogleService::SetPushConfiguredProbe([] {
        platform::PushClient* client = PushService();
        return client && client->configured();
    });
}

platform::PushClient* PushService() {
    NotifyState& state = State();
    if (state.client) return state.client.get();
    Config* config = Config::Origin();
    if (!state.factory || !config) return nullptr;
    const Models::HostSettings& host = config->hostSettings();
    platform::PushSettings settings;
    settings.broker = host.push_broker;
    settings.topicPrefix = host.push_topic_prefix;
    settings.caFile = host.push_ca_file;
    settings.dataPath = Config::dataPath();
    state.client = state.factory(settings);
    return state.client.get();
}

Notification* NotificationInstance() {
    return State().instance.get();
}

void ResetNotification() {
    State().client.reset();
    State().instance = engine::Ref<Notification>();
    State().factory = nullptr;
}

}  // namespace Services
