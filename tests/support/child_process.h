#pragma once
// Starts a real binary with its output going to files, so tests can read what it printed, send
// it signals and wait for it with a limit.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The spherecast binary of this build tree.
std::string SpherecastBinary();

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();  // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // stdout and stderr go to outputDir/stdout.txt and outputDir/stderr.txt.
    bool Start(const std::string& binary, const std::vector<std::string>& args,
               const std::string& outputDir);
    // The exit status, 128 + n when killed by signal n, or nullopt if still running after
    // `seconds` (the child is then left running).
    std::optional<int> Wait(double seconds);
    void Signal(int sig);
    bool running() const { return _pid > 0; }
    pid_t pid() const { return _pid; }

    std::string Stdout() const;
    std::string Stderr() const;

  private:
    pid_t _pid = -1;
    std::string _outputDir;
};

struct RunResult {
    int status = -1;  // -1: did not finish within the limit (and was killed)
    std::string out;
    std::string err;
};

// Runs to completion with a generous limit.
RunResult Run(const std::string& binary, const std::vector<std::string>& args,
              const std::string& outputDir, double limitSeconds = 120);

// The port a spherecast-server child printed ("listening on http://127.0.0.1:PORT"), or 0 when it
// did not start within the limit.
int WaitForServerPort(ChildProcess& server, double seconds);

// The full path of an installed program (looked for in /usr/bin, /bin and /usr/local/bin), or
// empty when it is not there.
std::string FindProgram(const char* program);

// The file's text, or empty when missing.
std::string ReadFile(const std::string& path);

}  // namespace e2e
