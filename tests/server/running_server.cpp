/*
 * Runs the content server inside the test process and keeps what it logs. The server's log
 * callback appends to a list under a mutex and LogLines copies the list under the same mutex, so a
 * test may read while lines arrive. WaitForLogLines polls those copies.
 */
#include "running_server.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace servertest {

server::ServerOptions OptionsFor(const std::string& contentDir) {
    server::ServerOptions options;
    options.contentDir = contentDir;
    // Port 0 lets the system pick a free port, which is then known only through base().
    options.port = 0;
    return options;
}

RunningServer::RunningServer(server::ServerOptions options) {
    std::string error;
    _server = server::ContentServer::Open(
        options,
        [this](const std::string& line) {
            std::lock_guard lock(_mutex);
            _lines.push_back(line);
        },
        error);
    if (!_server) throw std::runtime_error("server did not start: " + error);
    _server->RunInBackground();
}

std::vector<std::string> RunningServer::LogLines() {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> WaitForLogLines(RunningServer& server, std::size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines = server.LogLines();
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lines = server.LogLines();
    }
    // After a timeout this holds fewer than count lines, so callers must check the size.
    return lines;
}

}  // namespace servertest
