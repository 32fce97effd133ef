#include "app/core/app_services.h"

#include "engine/core/world_services.h"

namespace Services {

AppServices& AppServices::Get() {
    // Installed into the current world, so a new world starts with none.
    return engine::CurrentService<AppServices>();
}

void AppServices::Reset() {
    Get() = AppServices{};
}

}  // namespace Services
