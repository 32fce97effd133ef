#pragma once
// host_settings.json, packed with the application: the content server's addresses.
#include <string>

namespace Models {

struct HostSettings {
    std::string notif_register;  // full address of the registration report
    std::string cms_host;        // base address of the content server
    std::string movie_list;      // catalogue path, appended to cms_host

    template <class V>
    void Fields(V& v) {
        v("notif_register", notif_register);
        v("cms_host", cms_host);
        v("movie_list", movie_list);
    }
};

}  // namespace Models
