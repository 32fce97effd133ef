/*
 * Creates a PostgreSQL data folder, runs a server on it and removes both afterwards. Start calls
 * initdb once and then pg_ctl with up to five different ports; the destructor stops the server if
 * Start succeeded and deletes the folder. Each program goes through RunProgram, which forks, gives
 * up root rights where needed and sends the output to a log file that Start quotes in its errors.
 * The constructor cannot report a failure itself: it leaves the folder path empty, and Start turns
 * that into an error.
 */
#include "postgres_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/free_port.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Both programs must be present, as a folder with only client tools could not create or start a
// cluster.
bool HasPrograms(const fs::path& folder) {
    return ::access((folder / "initdb").c_str(), X_OK) == 0 &&
           ::access((folder / "pg_ctl").c_str(), X_OK) == 0;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

fs::path PostgresCluster::ProgramFolder() {
    // Debian keeps the server programs out of PATH, one folder per major version.
    glob_t found{};
    fs::path best;
    if (::glob("/usr/lib/postgresql/*/bin", 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            if (HasPrograms(found.gl_pathv[i])) best = found.gl_pathv[i];  // sorted: newest last
        }
    }
    ::globfree(&found);
    if (!best.empty()) return best;
    // Reached only when the Debian folders hold no usable installation. Empty PATH entries are
    // skipped, so the current directory is not searched through them.
    if (const char* path = std::getenv("PATH")) {
        std::stringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');) {
            if (!folder.empty() && HasPrograms(folder)) return folder;
        }
    }
    return {};
}

PostgresCluster::PostgresCluster() {
    char pattern[] = "/tmp/spherecast-postgres-XXXXXX";
    if (::mkdtemp(pattern)) _folder = pattern;
}

PostgresCluster::~PostgresCluster() {
    if (_started) {
        // Immediate mode skips the clean shutdown, which is fine for data about to be deleted. The
        // -w option waits for the server to end, so that it no longer uses the files removed
        // below.
        RunProgram("pg_ctl", {"-D", (_folder / "data").string(), "-m", "immediate", "-w", "stop"},
                   _folder / "stop.log");
    }
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
}

int PostgresCluster::RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                                const fs::path& output) {
    const std::string program = (ProgramFolder() / name).string();
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The user lookup and all strings are prepared before the fork, because getpwnam and memory
    // allocation are not allowed between fork and exec in a process that may have threads.
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    const uid_t uid = nobody ? nobody->pw_uid : 0;
    const gid_t gid = nobody ? nobody->pw_gid : 0;
    const bool drop = nobody != nullptr;
    const std::string out = output.string();
    const std::string folder = _folder.string();

    pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. If a step fails the child exits with 126 and does not run the program as root.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            ::_exit(126);
        }
        // The inherited working directory may be closed to the user nobody, while the cluster's
        // own folder was handed to that user in Start.
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit status of 0 to 255 is passed on, including the child's own 126 and 127 (exec
    // failed). Death by a signal gives -1, like a failed fork.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PostgresCluster::Start(std::string& error) {
    if (_folder.empty()) {
        error = "no temporary folder";
        return false;
    }
    // mkdtemp made the folder for root alone, so without a new owner initdb, running as nobody,
    // could not create the data folder in it.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(_folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error = "cannot hand the temporary folder to the user nobody";
            return false;
        }
    }
    const std::string data = (_folder / "data").string();
    if (RunProgram("initdb",
                   {"-D", data, "-U", "spherecast", "--auth=trust", "-E", "UTF8", "--no-sync",
                    "--no-instructions"},
                   _folder / "initdb.log") != 0) {
        error = "initdb failed: " + ReadAll(_folder / "initdb.log");
        return false;
    }
    // A port taken between choosing and binding fails the start; another one is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        _port = sctest::FreeLoopbackPort();
        // pg_ctl takes the server's options as one string. The socket goes into the temporary
        // folder because the default place may not be writable, and fsync is off because the data
        // need not survive a crash.
        const std::string options =
            "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(_port) +
            " -c unix_socket_directories=" + _folder.string() + " -c fsync=off";
        if (RunProgram("pg_ctl",
                       {"-D", data, "-l", (_folder / "server.log").string(), "-o", options, "-w",
                        "-t", "30", "start"},
                       _folder / "pg_ctl.log") == 0) {
            _started = true;
            return true;
        }
    }
    // RunProgram truncates pg_ctl.log on each attempt, so it shows the last one, while pg_ctl
    // appends to server.log.
    error =
        "pg_ctl start failed: " + ReadAll(_folder / "pg_ctl.log") + ReadAll(_folder / "server.log");
    return false;
}

// The port is 0 until Start has chosen one, so the address is usable only after Start returned
// true. The database "postgres" is one that initdb creates.
std::string PostgresCluster::address() const {
    return "postgresql://spherecast@127.0.0.1:" + std::to_string(_port) + "/postgres";
}

}  // namespace servertest
