#include "main/app_entry.h"

#include "engine/core/log.h"

const char* RigChoiceName(RigChoice rig) {
    return rig == RigChoice::Hmd ? "hmd" : "smartphone";
}

// Until the application's root exists the executable runs an empty world.
void BuildApplication(engine::World& /*world*/, const AppOptions& /*options*/) {
    engine::Log::Info("spherecast started");
}
