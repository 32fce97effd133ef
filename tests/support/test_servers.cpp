/*
 * Provides two loopback servers for tests: one runs an HTTP library's server on a background
 * thread, the other gives each accepted socket to a handler on a thread of its own, which decides
 * the exact bytes and timing. The raw connection's reads and waits work in short slices and check
 * stopping() between them, so that the server's destructor can join its threads.
 */
#include "support/test_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace sctest {
namespace {

int ListenOnLoopback(int* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads back the choice. The socket already
    // listens on return, so clients can connect before anyone accepts.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

// One request per connection: an idle kept-alive connection would hold a server thread (and
// the server's stop) for its whole keep-alive time-out.
HttpServer::HttpServer() {
    _server.set_keep_alive_max_count(1);
}

HttpServer::~HttpServer() {
    _server.stop();
    // The thread is joinable only if Start ran.
    if (_thread.joinable()) _thread.join();
}

void HttpServer::Start() {
    // Binding here, before the thread starts, makes the port known to Url. Start then waits until
    // the server runs, so a test can send requests straight away.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string HttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

// Returns empty when the peer closes or fails before the blank line, and whatever has arrived when
// the server stops. Bytes of a body that came along with the head are included.
std::string RawConnection::ReadRequestHead() {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !stopping()) {
        pollfd p{_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(_fd, buf, sizeof buf, 0);
        if (n <= 0) return {};
        head.append(buf, static_cast<size_t>(n));
    }
    return head;
}

bool RawConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the loop continues with the rest. MSG_NOSIGNAL
        // turns a vanished peer into an error return instead of a SIGPIPE that would end the test
        // process.
        ssize_t n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool RawConnection::WaitForPeerClose(double maxSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    char buf[4096];
    while (!stopping() && std::chrono::steady_clock::now() < end) {
        pollfd p{_fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        // Incoming bytes are read and dropped, since the close shows only after them. Both an
        // orderly close (0) and a reset (negative) count as closed.
        ssize_t n = ::recv(_fd, buf, sizeof buf, 0);
        if (n <= 0) return true;
    }
    return false;
}

void RawConnection::Sleep(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void RawConnection::Reset() {
    // Lingering for zero seconds makes close drop unsent data and send a reset rather than an
    // orderly end. The reset goes out when the worker closes the socket after the handler returns.
    linger l{1, 0};
    ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

RawServer::RawServer(Handler handler) : _handler(std::move(handler)) {
    _listenFd = ListenOnLoopback(&_port);
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

RawServer::~RawServer() {
    _stopping.store(true);
    // The accept thread goes first, so no worker can be added while the others are joined. The
    // listening socket is closed last, when nothing polls it any more.
    _acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_mutex);
        workers.swap(_workers);
    }
    for (auto& t : workers) t.join();
    if (_listenFd >= 0) ::close(_listenFd);
}

std::string RawServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void RawServer::AcceptLoop() {
    while (!_stopping.load()) {
        // If listening failed the descriptor is -1, which poll ignores, so the loop just idles
        // until the stop. The 20 ms limit bounds how late the stop is noticed.
        pollfd p{_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++_connections;
        std::lock_guard lock(_mutex);
        // The worker closes the socket after the handler, so returning from the handler is what
        // ends the connection.
        _workers.emplace_back([this, fd] {
            RawConnection c(fd, _stopping);
            _handler(c);
            ::close(fd);
        });
    }
}

// Headers come without line ends. No Content-Length is added, so a response that needs one must
// pass it: status 404 with no headers gives just "HTTP/1.1 404 Error" and the blank line.
std::string ResponseHead(int status, const std::vector<std::string>& headers) {
    std::string s =
        "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
    for (const auto& h : headers) s += h + "\r\n";
    return s + "\r\n";
}

// The port was free a moment ago and nothing listens on it after the close, so connecting is
// refused unless another process takes it meanwhile.
int UnusedPort() {
    int port = 0;
    int fd = ListenOnLoopback(&port);
    ::close(fd);
    return port;
}

}  // namespace sctest
