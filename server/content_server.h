#pragma once
// The content server as a whole: options in, port bound, requests answered until stopped.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/server_options.h"

namespace server {

// Receives one line per request; called from one thread at a time.
using RequestLogSink = std::function<void(const std::string& line)>;

// The content server: catalogue per language and region, files of the content folder with
// ranges and entity tags, and the registration report. Open binds the port; Run serves, with
// connections handled by a ConnectionLoop.
class ContentServer {
  public:
    // Checks the content folder, opens the registration database and binds the address.
    // Nothing, with error, when any of these fails.
    static std::unique_ptr<ContentServer> Open(const ServerOptions& options, RequestLogSink log,
                                               std::string& error);
    ~ContentServer();  // stops and waits for a background run
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT/", the base the catalogue's relative paths are appended to.
    std::string BaseAddress() const;
    // The SQLite file of the registrations; empty when they go to a database server.
    std::filesystem::path databaseFile() const;
    // The registrations' file or database address (without any password), for the log.
    std::string DescribeDatabase() const;

    // Serves until Stop; false when the listening socket failed.
    bool Run();
    // Serves on a thread of its own until Stop or destruction.
    void RunInBackground();
    // Safe from any thread, also before Run has started.
    void Stop();

  private:
    struct State;
    explicit ContentServer(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

}  // namespace server
