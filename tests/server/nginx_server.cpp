/*
 * Runs a private nginx process for the length of a test and reads back its access log. The
 * constructor makes a temporary folder and lets TryStart write a configuration, spawn nginx and
 * wait for its port, with a fresh port on each attempt. Configuration, logs, pid file and scratch
 * folders all sit under that folder, so the destructor ends the process first and then deletes it.
 * SettledAccessLines sends a request of its own to learn when the log has caught up.
 */
#include "nginx_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/free_port.h"

extern char** environ;

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Probes by making a real TCP connection to loopback and closing it at once; no request is sent,
// so nothing is asked of the server behind it.
bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A file that cannot be opened gives an empty string, so a missing log does not hide the error
// being reported.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::string NginxServer::Program() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(candidate, X_OK) == 0) return candidate;
    }
    return {};
}

NginxServer::NginxServer(const fs::path& contentDir, int workerProcesses) {
    if (Program().empty()) throw std::runtime_error("nginx is not installed");
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/spherecast-nginx-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder for nginx");
    _prefix = pattern;
    std::string error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (TryStart(contentDir, workerProcesses, error)) return;
    }
    // A constructor that throws never gets its destructor run, so the folder has to be removed
    // here. The error_code overload keeps a failed removal from replacing the exception below.
    std::error_code ec;
    fs::remove_all(_prefix, ec);
    throw std::runtime_error("nginx did not start: " + error);
}

bool NginxServer::TryStart(const fs::path& contentDir, int workerProcesses, std::string& error) {
    _port = sctest::FreeLoopbackPort();
    const fs::path conf = _prefix / "nginx.conf";
    const std::string p = _prefix.string();
    {
        // The enclosing block closes the stream, so the whole configuration is flushed to disk
        // before nginx is spawned to read it. Truncating matters on a retry, which writes the same
        // file with another port.
        std::ofstream out(conf, std::ios::trunc);
        // As root nginx would switch its workers to "nobody", who may not read a test's folder.
        if (::geteuid() == 0) out << "user root;\n";
        // With "daemon off" nginx stays the direct child of this process. If it went to the
        // background, _pid would name a process that exits at once, and waiting for it or
        // signalling it would miss the server.
        out << "daemon off;\nworker_processes " << workerProcesses << ";\npid " << p
            << "/nginx.pid;\nerror_log " << p << "/error.log;\n"
            << "events { worker_connections 4096; }\n"
            << "http {\n"
            << "  log_format spherecast '$time_iso8601 $remote_addr "
               "\"$request_method $request_uri\" $status $body_bytes_sent';\n"
            << "  access_log " << p << "/access.log spherecast;\n"
            << "  client_body_temp_path " << p << "/body; proxy_temp_path " << p
            << "/proxy; fastcgi_temp_path " << p << "/fastcgi; uwsgi_temp_path " << p
            << "/uwsgi; scgi_temp_path " << p << "/scgi;\n"
            << "  sendfile on; tcp_nopush on; keepalive_requests 100000;\n"
            << "  server {\n    listen 127.0.0.1:" << _port << ";\n    root "
            << fs::canonical(contentDir).string() << ";\n    include " << SC_NGINX_CONF
            << ";\n  }\n}\n";
    }
    const std::string program = Program();
    const std::string errorLog = p + "/error.log";
    // The -e option names the error log on the command line, so that messages from before the
    // configuration is read also land where ReadAll looks.
    std::vector<std::string> arguments = {program,       "-p", p + "/", "-c",
                                          conf.string(), "-e", errorLog};
    std::vector<char*> argv;
    // argv points into the strings of arguments, so that vector must stay unchanged until the
    // spawn is done. The array has to end with a null pointer.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // posix_spawn returns an error number instead of setting errno, and _pid has no dependable
    // value after a failure, hence the reset to -1.
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        _pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (_pid < 0) {
        error = "cannot run " + program;
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns 0 while nginx still runs and its pid once it has exited. The exit is
        // then already collected, so _pid goes back to -1 and the destructor cannot signal a
        // process that reuses the number.
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            error = ReadAll(errorLog);
            return false;  // most likely the port was taken meanwhile
        }
        if (Accepts(_port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "no answer on port " + std::to_string(_port) + ": " + ReadAll(errorLog);
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
    return false;
}

// Waiting for nginx to exit comes before the removal, because a running server could still write
// into the folder.
NginxServer::~NginxServer() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(_prefix, ec);
}

std::string NginxServer::base() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/";
}

// Reads the log afresh on each call; a log that does not exist yet gives an empty list.
std::vector<std::string> NginxServer::AccessLines() const {
    std::vector<std::string> lines;
    std::ifstream in(_prefix / "access.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

namespace {

// One whole HTTP/1.0 exchange with the server, the answer read to its end.
void FetchOnce(int port, const std::string& path) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // HTTP/1.0 without a keep-alive header makes the server close the connection after its
        // answer, which is what ends the recv loop below.
        const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
    }
    ::close(fd);
}

}  // namespace

std::vector<std::string> NginxServer::SettledAccessLines() {
    // nginx writes a request's line after its answer has gone out, so a client can be faster
    // than the log. One worker handles requests in turn: once a marker request's own line is
    // there, the lines of every request answered before it are too.
    const std::string marker = "/.settle-" + std::to_string(++_settles);
    FetchOnce(_port, marker);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines;
    for (;;) {
        lines = AccessLines();
        bool seen = false;
        for (const std::string& line : lines) seen = seen || line.find(marker) != std::string::npos;
        // After ten seconds without the marker the loop gives up and returns what the log holds,
        // without reporting an error.
        if (seen || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Removes the markers of earlier calls as well as this one, since they all stay in the log
    // file.
    std::erase_if(
        lines, [](const std::string& line) { return line.find("/.settle-") != std::string::npos; });
    return lines;
}

}  // namespace servertest
