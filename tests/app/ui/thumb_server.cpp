/*
 * Answers picture requests on a thread of its own: the handler counts the name, draws the PNG into
 * the folder, reads it back and sends the bytes. The port is bound before the constructor returns,
 * so base() is usable at once. The counts are shared by the handler and the test's thread, so both
 * reach them under the mutex.
 */
#include "thumb_server.h"

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/files.h"
#include "tools/png_writer.h"

namespace uitest {

struct ThumbServer::Impl {
    std::string folder;
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::map<std::string, int> hits;
};

ThumbServer::ThumbServer(const std::string& folder) : _impl(std::make_unique<Impl>()) {
    Impl* impl = _impl.get();
    impl->folder = folder;
    impl->http.Get(R"(/thumbs/(\w+)\.png)", [impl](const httplib::Request& req,
                                                   httplib::Response& res) {
        const std::string name = req.matches[1].str();
        {
            // Held for the count alone, so drawing doesn't block other requests. A request that
            // later fails with 500 is counted too.
            std::lock_guard lock(impl->mutex);
            ++impl->hits[name];
        }
        const std::string path = impl->folder + "/" + name + ".png";
        // The hash cut to 8 bits: a seed of 200 gives the colour 200, 55, 128.
        const auto seed = static_cast<uint8_t>(std::hash<std::string>{}(name));
        std::string error;
        if (!demo::WritePng(
                path, demo::Image(64, 32, {seed, static_cast<uint8_t>(255 - seed), 128}), error)) {
            res.status = 500;
            return;
        }
        auto bytes = engine::files::ReadText(path);
        res.set_content(bytes.ok() ? bytes.value() : std::string(), "image/png");
    });
    // Bound and listening here: connections wait in the queue until the loop takes them.
    impl->port = impl->http.bind_to_any_port("127.0.0.1");
    impl->thread = std::thread([impl] { impl->http.listen_after_bind(); });
}

ThumbServer::~ThumbServer() {
    // Has to come before the join, which waits for the listening loop to end.
    _impl->http.stop();
    _impl->thread.join();
}

std::string ThumbServer::base() const {
    return "http://127.0.0.1:" + std::to_string(_impl->port) + "/";
}

std::map<std::string, int> ThumbServer::Hits() {
    std::lock_guard lock(_impl->mutex);
    return _impl->hits;
}

int ThumbServer::Hits(const std::string& name) {
    std::lock_guard lock(_impl->mutex);
    // Looks up without inserting, so asking about an unrequested name adds no entry.
    auto it = _impl->hits.find(name);
    return it == _impl->hits.end() ? 0 : it->second;
}

}  // namespace uitest
