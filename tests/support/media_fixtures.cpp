/*
 * Makes media files for tests, either by running ffmpeg with its error output captured through a
 * pipe, or by writing bytes directly: a shortened copy or a repeatable noise sequence.
 */
#include "support/media_fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace sctest {

bool RunFfmpeg(const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // These pointers lead into argv's strings, so argv must not change from here until the spawn.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        error = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "ffmpeg", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t n = 0;
    // Reading ends when no write end is open, which is why the parent has closed its own first.
    // Draining before waitpid matters too: ffmpeg would block on a full pipe while the parent
    // waited for it to exit.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    // A failed spawn is reported only now, so both pipe ends are closed on this path as well; with
    // no child the read above ended at once.
    if (spawned != 0) {
        error = "the ffmpeg command is not installed";
        return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg failed: " + output;
        return false;
    }
    return true;
}

bool CutFile(const std::string& in, const std::string& out, double fraction) {
    std::ifstream file(in, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.empty()) return false;
    // The cast rounds down: 0.5 of 1001 bytes keeps 500.
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
    std::ofstream(out, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return true;
}

void WriteNoise(const std::string& path, size_t count) {
    std::string bytes(count, '\0');
    // The start value must not be zero, since shifts and xors of zero give zero for good.
    uint32_t state = 2463534242u;  // xorshift: the same bytes on every run
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xff);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sctest
