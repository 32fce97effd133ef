/*
 * Prepares the application in a given world: content services, shaders and the push client factory
 * come first, then the root build runs with settings taken from the command-line options.
 */
#include "main/app_entry.h"

#include "app/art/app_shaders.h"
#include "app/content/content_services.h"
#include "app/notify/notification_services.h"
#include "app/templates/app_bootstrap.h"
#include "engine/core/log.h"
#include "platform/push/desktop_push_client.h"

const char* RigChoiceName(RigChoice rig) {
    return rig == RigChoice::Hmd ? "hmd" : "smartphone";
}

void BuildApplication(engine::World& world, const AppOptions& options) {
    Services::InstallContentServices();
    Services::RegisterShaders();
    Services::InstallNotification(platform::DesktopPushClient::Create);
    Services::BootstrapOptions bootstrap;
    bootstrap.hostSettingsPath = options.hostSettingsPath;
    bootstrap.headMountedRig = options.rig == RigChoice::Hmd;
    // The Services function of the same name, not a recursive call.
    Services::BuildApplication(world, bootstrap);
    engine::Log::Info("spherecast started");
}
