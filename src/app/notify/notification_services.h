#pragma once
// Plugs the push registration into the root's start-up hooks (AppServices: NotificationInit and
// NotificationUpdate) and gives the play-services check its rule: push is supported when the
// host settings configure a push service. The push client itself comes from the factory (the
// desktop executable passes the MQTT client; tests pass the null client or the MQTT one) and is
// made on first use from the host settings. Main thread only.
#include <functional>
#include <memory>

#include "platform/push/push_client.h"

namespace Services {

class Notification;

using PushClientFactory =
    std::function<std::unique_ptr<platform::PushClient>(const platform::PushSettings&)>;

void InstallNotification(PushClientFactory factory);

// The run's push client, made from the host settings on first use (the current world takes it
// down with itself); null without a factory or a configuration store.
platform::PushClient* PushService();
// The Notification component NotificationInit added, or null.
Notification* NotificationInstance();
// Forgets the factory, the client and the component (tests).
void ResetNotification();

}  // namespace Services
