// The launch's first steps wait for the download and disclaimer panels; until they arrive a
// pressed movie is only logged.
#include "app/menu/movie_menu.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace Scene {

UI::VRDisclaimer* MovieMenu::disclaimer() const { return nullptr; }
UI::VRDownload* MovieMenu::downloader() const { return nullptr; }

void MovieMenu::PressMovie(const Models::MovieParams& movie) {
    engine::Log::Info(engine::Fmt("the launch sequence is not built yet: {0}", movie.title));
}

void MovieMenu::ForwardProgress() {}
void MovieMenu::DropDisclaimer(bool) {}

}  // namespace Scene
