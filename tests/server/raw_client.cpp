/*
 * Wraps one blocking loopback socket whose reads wait in poll, so that a silent server cannot hang
 * a test. ReadAnswer collects received bytes in _buffered and cuts one answer off the front; what
 * is left over belongs to the next answer, so Readable and ReadUntilClosed look there before they
 * turn to the socket. A descriptor of -1 means not connected, whether the connection failed, was
 * closed or was moved away.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace servertest {

RawClient::RawClient(int port, const std::string& localAddress) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // The local port is left at 0, so the system picks a free one and only the source address is
    // fixed. When either call fails the object ends up unconnected, which callers see through
    // connected().
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        Close();
    }
}

RawClient::~RawClient() {
    Close();
}

RawClient::RawClient(RawClient&& other) noexcept
    : _fd(other._fd), _buffered(std::move(other._buffered)) {
    // Without this both objects would close the same descriptor, and the second close could hit an
    // unrelated one opened in between.
    other._fd = -1;
}

void RawClient::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

bool RawClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test program. send may take only part of the bytes, hence the
        // loop.
        ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool RawClient::Readable(std::chrono::milliseconds wait) {
    if (!_buffered.empty()) return true;
    pollfd ready{_fd, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(wait.count())) > 0;
}

std::string RawClient::ReadUntilClosed(std::chrono::milliseconds limit) {
    std::string all = std::move(_buffered);
    _buffered.clear();
    // The deadline is set once and each wait gets only what is left of it, so a server that drips
    // bytes cannot stretch the limit.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[16384];
        ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        all.append(chunk, static_cast<std::size_t>(got));
    }
    return all;
}

std::string RawClient::ReadAnswer(std::chrono::milliseconds limit, bool headOnly) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        std::size_t headEnd = _buffered.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::size_t length = 0;
            std::size_t at = _buffered.find("Content-Length: ");
            if (!headOnly && at != std::string::npos && at < headEnd) {
                // 16 is the length of "Content-Length: ", and strtoull stops at the line end after
                // the digits. The match must lie before headEnd, so the same text in a body is not
                // taken for a header.
                length = std::strtoull(_buffered.c_str() + at + 16, nullptr, 10);
            }
            // The 4 is the blank line's "\r\n\r\n". A head ending at offset 100 with a length of
            // 20 is complete at 124 bytes; with fewer, the loop reads on.
            if (_buffered.size() >= headEnd + 4 + length) {
                std::string answer = _buffered.substr(0, headEnd + 4 + length);
                _buffered.erase(0, answer.size());
                return answer;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[16384];
        ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        _buffered.append(chunk, static_cast<std::size_t>(got));
    }
    // Reached on timeout, close or error: the incomplete bytes are handed over and the buffer is
    // left empty.
    std::string partial = std::move(_buffered);
    _buffered.clear();
    return partial;
}

int StatusOf(const std::string& answer) {
    // "HTTP/1.1 200" has 12 characters with the code starting at offset 9, so anything shorter
    // cannot hold a whole code.
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

}  // namespace servertest
