/*
 * Holds the push probe in a service slot and answers version checks through the current world's
 * IServiceCheck. CheckVersion asks once, then returns and posts that same value, so a probe
 * changed before the post runs cannot make the two differ.
 */
#include "platform/service_check/google_service.h"

#include <utility>

#include "engine/core/world.h"
#include "platform/platform_service.h"

namespace platform {
namespace {

struct ProbeSlot {
    GoogleService::ConfiguredProbe probe;
};

}  // namespace

void GoogleService::SetPushConfiguredProbe(ConfiguredProbe probe) {
    engine::CurrentService<ProbeSlot>().probe = std::move(probe);
}

bool GoogleService::PushConfigured() {
    // A copy: the probe may replace itself while it answers.
    ConfiguredProbe probe = engine::CurrentService<ProbeSlot>().probe;
    // Testing the probe first makes an unset one answer false instead of throwing on the call.
    return probe && probe();
}

void GoogleService::Reset() {
    SetPushConfiguredProbe(nullptr);
    engine::CurrentService<ServiceSlot<IServiceCheck>>().impl.reset();
}

bool GoogleService::CheckVersion(bool showDialog, DialogResultListener listener) {
    const bool available = Service<IServiceCheck>().Available(showDialog);
    engine::World* world = engine::World::CurrentOrNull();
    // Without a world there is no queue to post to, so neither listener function is called.
    if (!world) return available;
    world->Post([available, listener = std::move(listener)] {
        if (available) {
            if (listener.onSuccess) listener.onSuccess();
        } else if (listener.onCancel) {
            listener.onCancel();
        }
    });
    return available;
}

}  // namespace platform
