#pragma once
// libcurl, loaded on demand by the network thread instead of linked into the executable: loading
// it and the libraries it pulls in (TLS, Kerberos, LDAP, SSH ...) costs every start a few
// milliseconds before main. Only the curl headers' types are used at build time; every call goes
// through this table.
#include <curl/curl.h>

#include <string>
#include <vector>

namespace engine::net {

// The libcurl functions the network worker calls, resolved from the loaded library.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// Names tried in turn: the OpenSSL build, then the GnuTLS build (same ABI). The environment
// variable SPHERECAST_LIBCURL, when set, names the only library tried (a path or a soname).
std::vector<std::string> CurlLibraryNames();

// Opens one library and resolves every function of the table. On failure returns false with
// the reason in `error` (the loader's own text, which names the file or the missing function)
// and leaves nothing loaded. A loaded library is never closed.
bool LoadCurlLibraryFrom(const std::string& name, CurlLibrary& out, std::string& error);

// The process's libcurl, loaded at the first call from the names above (thread-safe; later
// calls return the same outcome). nullptr when none could be loaded, with every name's reason
// in `error`.
const CurlLibrary* LoadCurlLibrary(std::string& error);

}  // namespace engine::net
