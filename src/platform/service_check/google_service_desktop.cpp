/*
 * Asks the push probe afresh on every check and caches nothing, so a probe installed later changes
 * the next answer.
 */
#include "platform/service_check/google_service_desktop.h"

#include "engine/core/log.h"

namespace platform {

std::unique_ptr<IServiceCheck> IServiceCheck::MakeDefault() {
    return std::make_unique<DesktopServiceCheck>();
}

bool DesktopServiceCheck::Available(bool showDialog) {
    const bool configured = GoogleService::PushConfigured();
    if (!configured && showDialog) {
        engine::Log::Info("push service is not configured for this install");
    }
    return configured;
}

}  // namespace platform
