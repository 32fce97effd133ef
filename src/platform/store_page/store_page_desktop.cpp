/*
 * Hands the address to SDL in a windowed run and only logs it in a headless one, which also counts
 * as success.
 */
#include "platform/store_page/store_page_desktop.h"

#include <SDL.h>

#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace platform {

std::unique_ptr<IStorePage> IStorePage::MakeDefault() {
    return std::make_unique<DesktopStorePage>();
}

engine::Status DesktopStorePage::OpenUrl(const std::string& url) {
    if (engine::Application::headless()) {
        engine::Log::Info(engine::Fmt("open url {0}", url));
        return {};
    }
    // Zero means the request was handed to the system, not that a page was shown.
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::string error = engine::Fmt("cannot open url {0} : {1}", url, SDL_GetError());
        engine::Log::Error(error);
        return engine::Status::Fail(error);
    }
    return {};
}

}  // namespace platform
