#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/content_server.h"

namespace servertest {

// The content server running in this process on an ephemeral loopback port, with its log
// lines kept for the test.
class RunningServer {
  public:
    explicit RunningServer(server::ServerOptions options);

    // "http://127.0.0.1:PORT/"
    std::string base() const { return _server->BaseAddress(); }
    server::ContentServer& server() { return *_server; }
    std::vector<std::string> LogLines();

  private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
    std::unique_ptr<server::ContentServer> _server;
};

server::ServerOptions OptionsFor(const std::string& contentDir);

// The log lines once there are at least count of them (or after a generous wait).
std::vector<std::string> WaitForLogLines(RunningServer& server, std::size_t count);

}  // namespace servertest
