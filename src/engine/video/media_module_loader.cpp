/*
 * Finds a shared library on disk, opens it with dlopen and hands out the interface table its entry
 * point returns. The general load walks the candidate paths once per process and takes the first
 * that exists; it goes through the per-path cache, which keeps the module pointer or the failure
 * text for later callers. The once flag is taken outside and the cache mutex inside, so code that
 * runs under the mutex must not call either load function.
 */
#include "engine/video/media_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine::video {

namespace {

struct Loaded {
    const MediaModule* module = nullptr;
    std::string error;
};

std::mutex& LoadMutex() {
    static std::mutex m;
    return m;
}

// Reads the link to the running binary, so the result does not depend on the working directory;
// empty when the link cannot be read.
std::string ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

Loaded Load(const std::string& path) {
    // Once loaded, never closed: pictures the module made may outlive every decoder.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return {nullptr,
                Fmt("cannot load the movie module {0}: {1}", path, why ? why : "unknown error")};
    }
    auto entry = reinterpret_cast<MediaModuleEntry>(dlsym(handle, kMediaModuleEntryName));
    if (!entry) {
        return {nullptr, Fmt("{0} is not a movie module (no {1})", path, kMediaModuleEntryName)};
    }
    const MediaModule* module = entry(kMediaModuleAbi);
    // The version is compared before the function pointers are looked at: a table of another
    // version may lay out its fields differently.
    if (!module || module->abi != kMediaModuleAbi || !module->open || !module->setQuietLog) {
        return {nullptr, Fmt("the movie module {0} was built for another version", path)};
    }
    return {module, {}};
}

}  // namespace

std::vector<std::string> MediaModuleCandidates() {
    std::vector<std::string> out;
    const std::string folder = ExecutableFolder();
    if (!folder.empty()) out.push_back((std::filesystem::path(folder) / kMediaModuleFile).string());
#if defined(SPHERECAST_MEDIA_MODULE_BUILD_PATH) && defined(SPHERECAST_BUILD_DIR)
    // Only binaries inside the build tree look there; a copy elsewhere brings its own module.
    const std::string buildDir = std::string(SPHERECAST_BUILD_DIR) + "/";
    const std::string built = SPHERECAST_MEDIA_MODULE_BUILD_PATH;
    // The closing slash on both sides keeps a sibling folder out: /a/build2/ does not start with
    // /a/build/.
    if ((folder + "/").starts_with(buildDir) && (out.empty() || out.front() != built)) {
        out.push_back(built);
    }
#endif
    return out;
}

const MediaModule* LoadMediaModuleFrom(const std::string& path, std::string& error) {
    static std::map<std::string, Loaded> loaded;
    // Held across the load too, so two threads asking for one path open it once.
    std::lock_guard lock(LoadMutex());
    auto it = loaded.find(path);
    if (it == loaded.end()) it = loaded.emplace(path, Load(path)).first;
    error = it->second.error;
    return it->second.module;
}

const MediaModule* LoadMediaModule(std::string& error) {
    static std::once_flag once;
    static const MediaModule* module = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::vector<std::string> candidates = MediaModuleCandidates();
        std::string tried;
        for (const std::string& path : candidates) {
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) {
                tried += (tried.empty() ? "" : ", ") + path;
                continue;
            }
            module = LoadMediaModuleFrom(path, failure);
            // The first file that exists decides: if it fails to load, its reason is kept and
            // later candidates are not tried.
            break;
        }
        // An empty failure here means no candidate existed, since a failed load leaves a text.
        if (!module && failure.empty()) {
            failure = Fmt("the movie module {0} is missing (looked for {1})", kMediaModuleFile,
                          tried.empty() ? std::string("nowhere") : tried);
        }
        if (!module) Log::Error(Fmt("movies cannot be played: {0}", failure));
    });
    // Once call_once has returned, the statics are no longer written, so they are read without a
    // lock.
    error = failure;
    return module;
}

QuietMediaLog::QuietMediaLog() {
    std::string error;
    _module = LoadMediaModule(error);
    if (_module) _module->setQuietLog(true);
}

QuietMediaLog::~QuietMediaLog() {
    if (_module) _module->setQuietLog(false);
}

}  // namespace engine::video
