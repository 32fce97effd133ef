#include "app/core/app_services.h"

namespace Services {

AppServices& AppServices::Get() {
    static AppServices services;
    return services;
}

void AppServices::Reset() {
    Get() = AppServices{};
}

}  // namespace Services
