#include "engine/core/window_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace engine {
namespace {

// SDL's video start asks D-Bus for the session bus (screen saver, input methods). When no bus
// is named, libdbus forks `dbus-launch --autolaunch` to start one: some 7 ms when the program is
// missing, a bus daemon of the window's own when it is there, and either way nobody on it to
// talk to. A desktop session names its bus in DBUS_SESSION_BUS_ADDRESS or keeps it at
// $XDG_RUNTIME_DIR/bus; only when neither is there is the bus left out, with an address that
// libdbus refuses at once.
void SkipBusAutolaunch() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string bus = std::string(runtime) + "/bus";
        if (access(bus.c_str(), F_OK) == 0) return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace

void PrepareWindowEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The window takes keys, never typed text, so X's compose table (half a megabyte of
        // sequences that Xlib parses when SDL opens its input method, some 15 ms) is left
        // empty, unless the user names one.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        SkipBusAutolaunch();
    });
}

}  // namespace engine
