#pragma once
// The event loop that serves every connection on one thread: reading requests,
// writing answers, and the time and size limits each client is held to.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/http_message.h"

namespace server {

// What one client may cost the server. Every limit ends only the connection that passes it.
struct ConnectionLimits {
    std::size_t maxTargetBytes = 2048;     // longer request targets get 414
    std::size_t maxHeadBytes = 16 * 1024;  // larger request heads get 431
    std::size_t maxBodyBytes = 16 * 1024;  // larger bodies get 413 as soon as that is known
    // A request's head, and then its body, must arrive within this time, however it trickles.
    std::chrono::milliseconds requestTimeout{10000};
    // A kept-alive connection may wait this long for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // An answer that makes no progress for this long ends its connection.
    std::chrono::milliseconds writeTimeout{30000};
    // Connections one client address may hold open; more are refused with 503 at once.
    std::size_t maxConnectionsPerAddress = 64;
    std::size_t maxConnections = 8192;
    unsigned workers = 0;  // threads that answer complete requests; 0: one per core, up to 8
    unsigned loops = 0;    // event-loop threads; 0: one per 4 cores, up to 4
};

// Accepts connections and reads request heads and bodies on a few event-loop threads, so a
// client that sends slowly or not at all holds only its socket. Complete requests go to a
// pool of workers; their answers (memory or a file slice, sent with sendfile) go out on the
// connection's loop thread again, without blocking on any one client.
class ConnectionLoop {
  public:
    // Answers a complete request; runs on a worker thread.
    using Handler = std::function<void(const HttpRequest& request, HttpResponse& response)>;
    // Called on a loop thread once an answer has gone out, bodyBytes being the body sent; the
    // loops call it concurrently.
    using Logger =
        std::function<void(const HttpRequest& request, int status, std::uint64_t bodyBytes)>;

    // Binds and listens; nothing, with error, on failure.
    static std::unique_ptr<ConnectionLoop> Listen(const std::string& address, int port,
                                                  const ConnectionLimits& limits,
                                                  std::string& error);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    int port() const;
    // Serves until Stop (also one called before Run); false when the loop could not run.
    bool Run(Handler handler, Logger logger);
    // Safe from any thread.
    void Stop();

  private:
    struct Impl;
    explicit ConnectionLoop(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace server
