/*
 * Spawns a program with its output redirected into two files and follows it by process id. A
 * positive _pid means a child that has not been reaped yet, and waiting, signalling and
 * destruction all depend on that. Run and WaitForServerPort are built on these steps: start, poll
 * for the end, read the files back.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace e2e {

std::string SpherecastBinary() {
    return sctest::BinaryDir() + "/src/main/spherecast";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// SIGKILL cannot be caught, so the blocking waitpid returns soon; it also reaps the child, which
// would otherwise stay a zombie.
ChildProcess::~ChildProcess() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
}

bool ChildProcess::Start(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& outputDir) {
    _outputDir = outputDir;
    std::string out = outputDir + "/stdout.txt";
    std::string err = outputDir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers borrow the strings of binary and args, which live until posix_spawn returns.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    _pid = pid;
    return true;
}

std::optional<int> ChildProcess::Wait(double seconds) {
    if (_pid <= 0) return std::nullopt;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. The deadline is tested only after this call, so
        // Wait(0) still checks once and never sleeps.
        pid_t r = waitpid(_pid, &status, WNOHANG);
        if (r == _pid) {
            // The system may reuse the number of a reaped process, so it is forgotten here; a
            // later Signal or the destructor could otherwise hit a stranger.
            _pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // A child ended by SIGKILL (9) gives 137.
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Signal(int sig) {
    if (_pid > 0) kill(_pid, sig);
}

std::string ChildProcess::Stdout() const {
    return ReadFile(_outputDir + "/stdout.txt");
}
std::string ChildProcess::Stderr() const {
    return ReadFile(_outputDir + "/stderr.txt");
}

RunResult Run(const std::string& binary, const std::vector<std::string>& args,
              const std::string& outputDir, double limitSeconds) {
    RunResult result;
    ChildProcess child;
    if (!child.Start(binary, args, outputDir)) return result;
    // At the limit status stays -1, the output written so far is still read, and child's
    // destructor kills the process on return.
    if (auto status = child.Wait(limitSeconds)) result.status = *status;
    result.out = child.Stdout();
    result.err = child.Stderr();
    return result;
}

int WaitForServerPort(ChildProcess& server, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::regex listening(R"(listening on http://127\.0\.0\.1:([0-9]+))");
    while (std::chrono::steady_clock::now() < end) {
        std::smatch m;
        const std::string out = server.Stdout();
        if (std::regex_search(out, m, listening)) return std::stoi(m[1]);
        // Wait(0) reaps a server that ended early, so the loop gives up at once instead of using
        // up its limit.
        if (server.Wait(0).has_value()) return 0;  // it ended
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

std::string FindProgram(const char* program) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + program;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

}  // namespace e2e
