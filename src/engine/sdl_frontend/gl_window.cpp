#include "engine/sdl_frontend/gl_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/sdl_frontend/gl_driver_preload.h"

namespace engine::sdl {
namespace {

// Mesa unloads its driver with the last context. Keeping it loaded lets the leak checker of
// sanitizer builds name the driver's own long-lived allocations (and suppress them) instead of
// reporting them from an unknown module.
void PinGlDriver() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace

GlWindow::~GlWindow() {
    Close();
}

bool GlWindow::Open(const WindowOptions& options, std::string& error) {
    Close();
    // The driver loads beside SDL's video start (the display connection and its round trips),
    // unless the process already started it earlier; the context's own loads below then find it
    // mapped. The window's environment is set before that thread starts.
    StartGlDriverPreload();
    struct FinishPreload {
        ~FinishPreload() { FinishGlDriverPreload(); }
    } finishPreload;
    // Asked for before SDL's video start, which is when SDL picks its GL functions.
    const bool askedForEgl = std::getenv("SDL_VIDEO_X11_FORCE_EGL") == nullptr;
    if (askedForEgl) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = Fmt("no display for the window: {0}", SDL_GetError());
        return false;
    }
    _ownsVideo = true;
    // Where no display answers, SDL falls back to windows nobody sees (its offscreen or dummy
    // driver); the run then goes on headless instead, unless that driver was asked for by name.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || std::strcmp(asked, driver) != 0) {
            error = Fmt("no display for the window: SDL offers only its {0} driver", driver);
            Close();
            return false;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // On X the context comes through EGL unless the user's SDL_VIDEO_X11_FORCE_EGL says
    // otherwise: SDL's GLX start makes and drops a context of its own first, only to read the
    // extensions (a third of the window's start on software GL). Where EGL gives no window or
    // context, the same again through GLX.
    bool made = MakeWindowAndContext(options, error);
    bool glx = !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
    if (!made && askedForEgl) {
        const std::string eglError = error;
        DropWindowAndContext();
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        made = MakeWindowAndContext(options, error);
        glx = true;
        if (!made) error = Fmt("{0} (through EGL: {1})", error, eglError);
    }
    // Only X offers both; Wayland and SDL's offscreen windows always use EGL.
    const char* driver = SDL_GetCurrentVideoDriver();
    _contextApi = driver && std::strcmp(driver, "x11") == 0 && glx ? "GLX" : "EGL";
    if (!made) {
        Close();
        return false;
    }
    PinGlDriver();
    _vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

bool GlWindow::MakeWindowAndContext(const WindowOptions& options, std::string& error) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!_window) {
        error = Fmt("the window could not be opened: {0}", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = Fmt("no OpenGL 3.3 core context: {0}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    if (epoxy_gl_version() < 33) {
        error = Fmt("OpenGL 3.3 is needed, the driver offers {0}.{1}", epoxy_gl_version() / 10,
                    epoxy_gl_version() % 10);
        return false;
    }
    return true;
}

void GlWindow::DropWindowAndContext() {
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
}

void GlWindow::Close() {
    DropWindowAndContext();
    if (_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _ownsVideo = false;
    }
}

void GlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GetWindowSize(_window, &width, &height);
}

void GlWindow::Swap() {
    if (_window) SDL_GL_SwapWindow(_window);
}

std::string GlWindow::Describe() const {
    if (!_context) return "no OpenGL context";
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return Fmt("OpenGL {0} ({1}) through {2}", version ? version : "?", renderer ? renderer : "?",
               _contextApi);
}

}  // namespace engine::sdl
