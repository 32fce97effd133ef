/*
 * Opens the GL libraries and Mesa's software driver on a background thread, so that their loading
 * can overlap other start-up work. StartGlDriverPreload reads the environment on the calling
 * thread, turns it into a plan and hands that to LoadAll. ChoosePreloadFiles picks the libraries,
 * and ChooseDriverFile finds the driver, by default beside the Mesa library just opened.
 * FinishGlDriverPreload waits for the thread to end.
 */
#include "engine/sdl_frontend/gl_driver_preload.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/window_environment.h"

namespace engine::sdl {
namespace {

constexpr const char* kDriverName = "swrast_dri.so";

bool IsFile(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

// "/usr/lib/libGL.so.1" gives "/usr/lib"; a bare file name gives an empty string.
std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of a loaded library, from the loader's own record of where it found it.
std::string LoadedFolder(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return Folder(map->l_name);
}

// What the thread needs, read from the environment on the thread that starts it.
struct PreloadPlan {
    // Owns its strings, so the thread never reads the process environment, which other code may be
    // changing meanwhile.
    std::vector<PreloadFile> files;
    bool hasDriversPath = false;
    std::string driversPath;
};

void LoadAll(const PreloadPlan& plan) {
    std::string mesaFolder;
    // The handles stay open: the window's context keeps these libraries loaded anyway.
    for (const PreloadFile& file : plan.files) {
        void* handle = dlopen(file.path.c_str(), file.flags);
        // One library that fails to open ends the whole preload, driver included.
        if (!handle) return;
        // Stays empty when the list has no Mesa library; the driver is then looked for only if a
        // drivers path was given.
        if (file.mesaVendor) mesaFolder = LoadedFolder(handle);
    }
    PreloadEnvironment environment;
    if (plan.hasDriversPath) environment.driversPath = plan.driversPath.c_str();
    const std::string driver = ChooseDriverFile(environment, mesaFolder);
    // The result is ignored: a driver that fails to open here is simply not preloaded.
    if (!driver.empty()) dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

// These pointers lead into the process environment and are null for unset variables. Use or copy
// them before anything changes the environment.
PreloadEnvironment PreloadEnvironment::FromProcess() {
    PreloadEnvironment e;
    e.vendorName = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    e.eglVendorFiles = std::getenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    e.sdlGlDriver = std::getenv("SDL_VIDEO_GL_DRIVER");
    e.forceEgl = std::getenv("SDL_VIDEO_X11_FORCE_EGL");
    e.driversPath = std::getenv("LIBGL_DRIVERS_PATH");
    return e;
}

// Only the exact value "0" turns EGL off; unset, empty and "1" all leave it on.
bool PreloadEnvironment::egl() const {
    return !(forceEgl && std::strcmp(forceEgl, "0") == 0);
}

std::vector<PreloadFile> ChoosePreloadFiles(const PreloadEnvironment& environment) {
    // With a GL library of the user's choosing, the default names below may not be the ones SDL
    // opens.
    if (environment.sdlGlDriver && *environment.sdlGlDriver) return {};
    auto named = [](const char* value) { return value && *value; };
    std::vector<PreloadFile> files;
    // SDL opens its libraries local and at once; libglvnd opens vendor libraries lazily.
    files.push_back({"libGL.so.1", RTLD_NOW | RTLD_LOCAL});
    if (environment.egl()) {
        files.push_back({"libEGL.so.1", RTLD_NOW | RTLD_LOCAL});
        // The listed vendor files may name another vendor, so Mesa is not assumed.
        if (named(environment.eglVendorFiles)) return files;
        files.push_back({"libEGL_mesa.so.0", RTLD_LAZY | RTLD_LOCAL, true});
        return files;
    }
    // Unset, empty and "mesa" go on to Mesa's GLX library; another vendor's name stops at libGL.
    if (named(environment.vendorName) && std::strcmp(environment.vendorName, "mesa") != 0)
        return files;
    files.push_back({"libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL, true});
    return files;
}

std::string ChooseDriverFile(const PreloadEnvironment& environment,
                             const std::string& mesaLibraryDir) {
    std::vector<std::string> folders;
    if (environment.driversPath && *environment.driversPath) {
        std::string paths = environment.driversPath;
        size_t start = 0;
        // Empty entries are skipped: "/a::/b" gives "/a" and "/b". A path given here replaces
        // Mesa's own folder, with no return to it when no driver is found.
        while (start <= paths.size()) {
            size_t colon = paths.find(':', start);
            if (colon == std::string::npos) colon = paths.size();
            if (colon > start) folders.push_back(paths.substr(start, colon - start));
            start = colon + 1;
        }
    } else if (!mesaLibraryDir.empty()) {
        folders.push_back(mesaLibraryDir + "/dri");
    }
    // Mesa looks in a folder's "tls" subfolder before the folder itself.
    for (const std::string& folder : folders) {
        for (const std::string& candidate :
             {folder + "/tls/" + kDriverName, folder + "/" + kDriverName}) {
            if (IsFile(candidate)) return candidate;
        }
    }
    return {};
}

namespace {

struct Preload {
    std::mutex mutex;
    std::thread thread;
    bool started = false;
    // Destroying a std::thread that is still joinable ends the program, so an exit without
    // FinishGlDriverPreload waits here.
    ~Preload() {
        if (thread.joinable()) thread.join();
    }
};

Preload& ThePreload() {
    static Preload preload;
    return preload;
}

}  // namespace

void StartGlDriverPreload() {
    Preload& p = ThePreload();
    std::lock_guard lock(p.mutex);
    // The flag is never reset, so the preload runs at most once per process, even after it has
    // finished.
    if (p.started) return;
    p.started = true;
    // Must come before the snapshot below, so that the plan sees any variables it sets.
    PrepareWindowEnvironment();
    const PreloadEnvironment environment = PreloadEnvironment::FromProcess();
    PreloadPlan plan;
    plan.files = ChoosePreloadFiles(environment);
    if (environment.driversPath) {
        plan.hasDriversPath = true;
        plan.driversPath = environment.driversPath;
    }
    p.thread = std::thread(LoadAll, std::move(plan));
}

// Does nothing when no preload was started or it was already joined. Waiting with the mutex held
// cannot deadlock, as LoadAll never takes it.
void FinishGlDriverPreload() {
    Preload& p = ThePreload();
    std::lock_guard lock(p.mutex);
    if (p.thread.joinable()) p.thread.join();
}

}  // namespace engine::sdl
