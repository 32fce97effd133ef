#include "engine/ui2d/screen.h"

#include <algorithm>

namespace engine {
namespace {
int g_width = Screen::DEFAULT_WIDTH;
int g_height = Screen::DEFAULT_HEIGHT;
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}
void Screen::Reset() {
    g_width = DEFAULT_WIDTH;
    g_height = DEFAULT_HEIGHT;
}

}  // namespace engine
