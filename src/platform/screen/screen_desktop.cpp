#include "platform/screen/screen_desktop.h"

#include <SDL.h>

#include "engine/core/application.h"

namespace platform {

std::unique_ptr<IScreen> IScreen::MakeDefault() {
    return std::make_unique<DesktopScreen>();
}

void DesktopScreen::KeepAwake() {
    if (engine::Application::headless()) return;
    // Harmless before the video subsystem is up; SDL keeps the choice for the window it opens.
    SDL_DisableScreenSaver();
}

}  // namespace platform
