/*
 * Prepares the network side: a bound listening socket, readable client addresses and a connection
 * count that fits the descriptor limit. Addresses are handled in sockaddr_storage, which has room
 * for both IPv4 and IPv6, and the family field decides how to read it.
 */
#include "server/listen_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

int OpenListeningSocket(const std::string& address, int port, int& boundPort, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service name has to be looked up.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int resolved = getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0) {
        error = "cannot listen on " + address + ": " + gai_strerror(resolved);
        return -1;
    }
    int listenFd = -1;
    std::string failure = "no address";
    // Stops at the first address that can be bound, so a name with several addresses is served on
    // just one of them.
    for (addrinfo* at = found; at && listenFd < 0; at = at->ai_next) {
        int fd =
            socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) continue;
        int on = 1;
        // Lets a restarted server bind its port again while connections of the previous run are
        // still in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Makes "::" take IPv6 clients only, whatever the system's default is.
        if (at->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        if (bind(fd, at->ai_addr, at->ai_addrlen) != 0 || listen(fd, 1024) != 0) {
            // Read before close, which may overwrite errno.
            failure = std::strerror(errno);
            ::close(fd);
            continue;
        }
        listenFd = fd;
    }
    freeaddrinfo(found);
    if (listenFd < 0) {
        error = "cannot listen on " + address + " port " + service + ": " + failure;
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // Asks the socket for its port, because with port 0 the system has chosen one. It arrives in
    // network byte order.
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                  : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    return listenFd;
}

std::string AddressText(const sockaddr_storage& address) {
    // The buffer fits the longest IPv6 text and so any IPv4 one; the "-" remains for other
    // families.
    char text[INET6_ADDRSTRLEN] = "-";
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                  sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                  sizeof text);
    }
    return text;
}

std::size_t ConnectionsTheSystemAllows(std::size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        // Read again because setrlimit may have been refused, and the result must follow the limit
        // really in force.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // Half for connections, half for the files their answers are sent from.
    std::size_t allowed = limit.rlim_cur > 256 ? static_cast<std::size_t>(limit.rlim_cur / 2) : 64;
    // With 8192 wanted, a limit of 1024 allows 512 connections, and one of 256 or less allows 64.
    return std::min(wanted, allowed);
}

}  // namespace server
