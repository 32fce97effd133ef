/*
 * Stores the view size, starting from the defaults, in a ScreenSize reached through
 * CurrentService.
 */
#include "engine/ui2d/screen.h"

#include <algorithm>

#include "engine/core/world_services.h"

namespace engine {
namespace {
struct ScreenSize {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};
ScreenSize& Size() {
    return CurrentService<ScreenSize>();
}
}  // namespace

int Screen::width() {
    return Size().width;
}
int Screen::height() {
    return Size().height;
}
void Screen::SetSize(int width, int height) {
    // SetSize(0, -5) stores 1 by 1, so dividing by either size stays defined.
    Size().width = std::max(1, width);
    Size().height = std::max(1, height);
}

}  // namespace engine
