#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace servertest {

// nginx serving a content folder with the project's server/nginx/spherecast-content.conf, on
// an ephemeral loopback port, with its own prefix, logs and pid file in a temporary folder.
// Access log lines have the reference server's form, so tests can count requests alike.
class NginxServer {
  public:
    // The nginx program, or empty when it is not installed.
    static std::string Program();

    // Starts nginx; throws std::runtime_error with nginx's error log when it does not come up.
    explicit NginxServer(const std::filesystem::path& contentDir, int workerProcesses = 1);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string base() const;
    int port() const { return _port; }
    std::vector<std::string> AccessLines() const;
    // The access log once every request answered so far is in it (with one worker process),
    // without the marker requests that make sure of it.
    std::vector<std::string> SettledAccessLines();

  private:
    bool TryStart(const std::filesystem::path& contentDir, int workerProcesses, std::string& error);

    std::filesystem::path _prefix;
    pid_t _pid = -1;
    int _port = 0;
    int _settles = 0;
};

}  // namespace servertest
