/*
 * Adds scripted replies to a TrickServer: answers that depend on the call number, a transfer that
 * stops half-way and one that waits for the test. The handlers run on the server's own threads
 * while the test steps frames, so the values that change are atomic and the rest is captured by
 * copy. Both waiting handlers also poll stopping(), because a handler that never returned would
 * hold up the server's shutdown.
 */
#include "menu_servers.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace menutest {

void ServeCatalogue(contenttest::TrickServer& trick, std::function<Reply(int call)> reply,
                    const std::string& dir) {
    // The count is shared because the handler outlives this function and may be copied; all copies
    // then use one counter.
    auto calls = std::make_shared<std::atomic<int>>(0);
    trick.Get("/api/movie_list", [calls, reply](const httplib::Request&, httplib::Response& res) {
        // The post-increment hands 0 to the first request, even if two arrive together.
        const Reply r = reply((*calls)++);
        res.status = r.status;
        if (r.status == 200) res.set_content(r.body, "application/json");
    });
    // The outer group holds folder and name: /movie/alpha.mp4 gives movie/alpha.mp4, which is
    // appended to dir. A name with a further slash does not match.
    trick.Get(R"(/((thumb|movie|archive)/[A-Za-z0-9_.\-]+))",
              [dir](const httplib::Request& req, httplib::Response& res) {
                  const std::string bytes = contenttest::ReadFile(dir + "/" + req.matches[1].str());
                  // An empty read is answered as not found, so an empty file cannot be served.
                  if (bytes.empty()) {
                      res.status = 404;
                      return;
                  }
                  res.set_content(bytes, "application/octet-stream");
              });
}

void ServeStallingFile(contenttest::TrickServer& trick, const std::string& path, size_t size) {
    contenttest::TrickServer* server = &trick;
    trick.Get(path, [server, size](const httplib::Request&, httplib::Response& res) {
        // The full size is announced although half is sent, so the client goes on waiting. With
        // 400000 bytes, offset 0 sends 200000; the next call has offset 200000 and enters the
        // wait.
        res.set_content_provider(size, "application/octet-stream",
                                 [server, size](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset < size / 2) {
                                         const std::string half =
                                             contenttest::MovieBytes(size / 2, 3);
                                         return sink.write(half.data(), half.size());
                                     }
                                     while (!server->stopping())
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     // False tells the library to break off the transfer.
                                     return false;
                                 });
    });
}

}  // namespace menutest

namespace menutest {

void ServeGatedFile(contenttest::TrickServer& trick, const std::string& path,
                    const std::string& bytes, const std::atomic<bool>& open, int status) {
    contenttest::TrickServer* server = &trick;
    // The handler keeps the address and not a copy, so it sees the moment the test opens the gate.
    const std::atomic<bool>* gate = &open;
    trick.Get(path, [server, gate, bytes, status](const httplib::Request&, httplib::Response& res) {
        // Looks every 5 ms; a stopping server also ends the wait, and the reply is then made with
        // the gate still closed.
        while (!gate->load() && !server->stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.status = status;
        if (status == 200) res.set_content(bytes, "application/octet-stream");
    });
}

}  // namespace menutest
