/*
 * Finds libcurl at run time and fills a table of its functions. LoadCurlLibrary walks the
 * candidate names once per process and keeps the outcome in statics; for each name
 * LoadCurlLibraryFrom opens the library and has Resolve look up one symbol after another. Error
 * text travels back up through the string parameters, and the first name that yields a full table
 * ends the search.
 */
#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace engine::net {
namespace {

// dlerror returns null when no error is pending, and reading it clears it, so the text is fetched
// once and copied.
std::string LoaderError(const std::string& fallback) {
    const char* why = dlerror();
    return why ? std::string(why) : fallback;
}

template <typename Fn>
bool Resolve(void* handle, const char* symbol, Fn& out, std::string& error) {
    dlerror();  // clears an earlier failure, so the text below is this look-up's
    void* address = dlsym(handle, symbol);
    if (!address) {
        error = LoaderError(std::string("no ") + symbol);
        return false;
    }
    out = reinterpret_cast<Fn>(address);
    return true;
}

}  // namespace

// A variable that is set but empty counts as not set.
std::vector<std::string> CurlLibraryNames() {
    if (const char* chosen = std::getenv("SPHERECAST_LIBCURL"); chosen && *chosen) return {chosen};
    return {"libcurl.so.4", "libcurl-gnutls.so.4"};
}

bool LoadCurlLibraryFrom(const std::string& name, CurlLibrary& out, std::string& error) {
    // RTLD_NOW binds all undefined functions here, so a broken dependency fails this load and not
    // some later call; RTLD_LOCAL keeps the library's symbols out of look-ups by libraries loaded
    // afterwards.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = LoaderError("cannot load " + name);
        return false;
    }
    // Filled on the side so that out stays untouched unless every symbol is found. The && chain
    // stops at the first missing one, and error names that one.
    CurlLibrary lib;
    const bool ok = Resolve(handle, "curl_global_init", lib.global_init, error) &&
                    Resolve(handle, "curl_global_cleanup", lib.global_cleanup, error) &&
                    Resolve(handle, "curl_multi_init", lib.multi_init, error) &&
                    Resolve(handle, "curl_multi_cleanup", lib.multi_cleanup, error) &&
                    Resolve(handle, "curl_multi_add_handle", lib.multi_add_handle, error) &&
                    Resolve(handle, "curl_multi_remove_handle", lib.multi_remove_handle, error) &&
                    Resolve(handle, "curl_multi_perform", lib.multi_perform, error) &&
                    Resolve(handle, "curl_multi_poll", lib.multi_poll, error) &&
                    Resolve(handle, "curl_multi_wakeup", lib.multi_wakeup, error) &&
                    Resolve(handle, "curl_multi_info_read", lib.multi_info_read, error) &&
                    Resolve(handle, "curl_easy_init", lib.easy_init, error) &&
                    Resolve(handle, "curl_easy_cleanup", lib.easy_cleanup, error) &&
                    Resolve(handle, "curl_easy_setopt", lib.easy_setopt, error) &&
                    Resolve(handle, "curl_easy_getinfo", lib.easy_getinfo, error) &&
                    Resolve(handle, "curl_easy_strerror", lib.easy_strerror, error) &&
                    Resolve(handle, "curl_url", lib.url, error) &&
                    Resolve(handle, "curl_url_set", lib.url_set, error) &&
                    Resolve(handle, "curl_url_get", lib.url_get, error) &&
                    Resolve(handle, "curl_url_cleanup", lib.url_cleanup, error) &&
                    Resolve(handle, "curl_free", lib.free, error);
    if (!ok) {
        dlclose(handle);
        return false;
    }
    // The handle is dropped without dlclose, because the copied pointers lead into the library's
    // code.
    out = lib;
    return true;
}

const CurlLibrary* LoadCurlLibrary(std::string& error) {
    static std::once_flag once;
    static CurlLibrary library;
    static bool loaded = false;
    static std::string failure;
    // Concurrent first callers block here until the search is over; afterwards the statics are
    // only read, so they need no lock.
    std::call_once(once, [] {
        for (const std::string& name : CurlLibraryNames()) {
            std::string why;
            if (LoadCurlLibraryFrom(name, library, why)) {
                loaded = true;
                // Drops the reasons of names tried earlier: if the first fails and the second
                // loads, callers get an empty error.
                failure.clear();
                return;
            }
            failure += (failure.empty() ? "" : "; ") + why;
        }
    });
    error = failure;
    return loaded ? &library : nullptr;
}

}  // namespace engine::net
