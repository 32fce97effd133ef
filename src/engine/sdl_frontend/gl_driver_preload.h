#pragma once
// Loads the OpenGL libraries a window's context is about to need on a thread of its own, while
// the window's own start (the display connection, SDL's video set-up) runs on the caller's. The
// driver is the biggest part of a window's start on Mesa (its relocation and page faults), and
// the loads take the same flags the GL libraries themselves use, so the later loads by SDL,
// libglvnd and Mesa find the files already mapped and change nothing else.
#include <string>
#include <vector>

namespace engine::sdl {

struct PreloadFile {
    std::string path;         // a soname or an absolute path, as dlopen takes it
    int flags = 0;            // dlopen's flags
    bool mesaVendor = false;  // Mesa's vendor library, whose folder leads to the drivers
};

// What the environment says about the GL stack, so that the choice below can be tested.
struct PreloadEnvironment {
    const char* vendorName = nullptr;      // __GLX_VENDOR_LIBRARY_NAME
    const char* eglVendorFiles = nullptr;  // __EGL_VENDOR_LIBRARY_FILENAMES
    const char* sdlGlDriver = nullptr;     // SDL_VIDEO_GL_DRIVER
    const char* forceEgl = nullptr;        // SDL_VIDEO_X11_FORCE_EGL
    const char* driversPath = nullptr;     // LIBGL_DRIVERS_PATH (colon-separated)
    static PreloadEnvironment FromProcess();
    // Whether the window's context comes through EGL: the window asks SDL for EGL unless the
    // user's SDL_VIDEO_X11_FORCE_EGL says "0".
    bool egl() const;
};

// The files the thread loads: SDL's GL library, EGL's (when the context comes through EGL),
// Mesa's EGL or GLX vendor library, then the first driver file Mesa itself would find (the
// software rasteriser's name: Mesa's drivers are one shared file behind many names).
// `mesaLibraryDir` is the folder of Mesa's vendor library, whose "dri" folder holds the drivers
// when no path is set. Only SDL's libraries when other vendors are named, nothing when SDL is
// told to use another GL library.
std::vector<PreloadFile> ChoosePreloadFiles(const PreloadEnvironment& environment);
std::string ChooseDriverFile(const PreloadEnvironment& environment,
                             const std::string& mesaLibraryDir);

// The preload runs once per process. Start is cheap and may be called again (it then does
// nothing); Finish waits for the thread, and a window's Open calls it before it returns, so no
// thread is left running past the window's start. The process's exit joins a preload that no
// window waited for.
void StartGlDriverPreload();
void FinishGlDriverPreload();

}  // namespace engine::sdl
