#pragma once
// host_settings.json, packed with the application: the content server's addresses and the push
// service (docs/push.md).
#include <string>

namespace Models {

struct HostSettings {
    std::string notif_register;  // full address of the registration report
    std::string cms_host;        // base address of the content server
    std::string movie_list;      // catalogue path, appended to cms_host
    // The push broker, "mqtt://host[:port]" or "mqtts://host[:port]"; empty: no push service.
    std::string push_broker;
    std::string push_topic_prefix;  // MQTT topics are "{prefix}/{name}"; empty: the default
    std::string push_ca_file;       // extra certificate authority for mqtts; empty: the system's

    template <class V>
    void Fields(V& v) {
        v("notif_register", notif_register);
        v("cms_host", cms_host);
        v("movie_list", movie_list);
        v("push_broker", push_broker);
        v("push_topic_prefix", push_topic_prefix);
        v("push_ca_file", push_ca_file);
    }
};

}  // namespace Models
