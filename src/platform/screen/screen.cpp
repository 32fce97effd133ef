/*
 * One request sets the engine's sleep time-out first, then reaches the current world's display
 * service.
 */
#include "platform/screen/screen.h"

#include "engine/core/application.h"
#include "platform/platform_service.h"

namespace platform {

void Screen::KeepAwake() {
    engine::Application::setSleepTimeout(engine::Application::kNeverSleep);
    Service<IScreen>().KeepAwake();
}

}  // namespace platform
