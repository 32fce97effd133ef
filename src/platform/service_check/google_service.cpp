#include "platform/service_check/google_service.h"

#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace platform {
namespace {
std::mutex& ProbeMutex() {
    static std::mutex m;
    return m;
}
GoogleService::ConfiguredProbe& Probe() {
    static GoogleService::ConfiguredProbe p;
    return p;
}
}  // namespace

void GoogleService::SetPushConfiguredProbe(ConfiguredProbe probe) {
    std::lock_guard lock(ProbeMutex());
    Probe() = std::move(probe);
}

void GoogleService::Reset() {
    SetPushConfiguredProbe(nullptr);
}

bool GoogleService::CheckVersion(bool showDialog, DialogResultListener listener) {
    ConfiguredProbe probe;
    {
        std::lock_guard lock(ProbeMutex());
        probe = Probe();
    }
    const bool configured = probe && probe();
    if (!configured && showDialog) {
        engine::Log::Info("push service is not configured for this install");
    }
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return configured;
    world->Post([configured, listener = std::move(listener)] {
        if (configured) {
            if (listener.onSuccess) listener.onSuccess();
        } else if (listener.onCancel) {
            listener.onCancel();
        }
    });
    return configured;
}

}  // namespace platform
