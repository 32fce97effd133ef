#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace servertest {

// A throw-away PostgreSQL server for one test: initdb and pg_ctl in a temporary folder,
// listening on an ephemeral loopback port only, trusting local connections. PostgreSQL refuses
// to run as root, so as root its programs run as the user "nobody".
class PostgresCluster {
  public:
    // The folder holding initdb and pg_ctl, or empty when the server is not installed.
    static std::filesystem::path ProgramFolder();

    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates and starts the cluster; false, with error (and the server's log), on failure.
    bool Start(std::string& error);
    // "postgresql://spherecast@127.0.0.1:PORT/postgres"
    std::string address() const;
    int port() const { return _port; }

  private:
    // Runs a PostgreSQL program (as "nobody" when this process is root); its exit status.
    int RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                   const std::filesystem::path& output);

    std::filesystem::path _folder;
    int _port = 0;
    bool _started = false;
};

}  // namespace servertest
