#include "platform/screen/screen.h"

#include <SDL.h>

#include "engine/core/application.h"

namespace platform {

void Screen::KeepAwake() {
    engine::Application::setSleepTimeout(engine::Application::kNeverSleep);
    if (engine::Application::headless()) return;
    // Harmless before the video subsystem is up; SDL keeps the choice for the window it opens.
    SDL_DisableScreenSaver();
}

}  // namespace platform
