#pragma once
// The listening socket, client addresses as text, and how many connections the system allows.

#include <sys/socket.h>

#include <cstddef>
#include <string>

namespace server {

// A non-blocking listening TCP socket on address and port (0: any free one); the port it got
// goes to boundPort. -1, with error, on failure.
int OpenListeningSocket(const std::string& address, int port, int& boundPort, std::string& error);

// The client's address as text ("127.0.0.1", "::1").
std::string AddressText(const sockaddr_storage& address);

// Raises the descriptor limit as far as the system allows and returns how many connections
// fit in it (at most wanted): half of it, the other half left for the files being sent.
std::size_t ConnectionsTheSystemAllows(std::size_t wanted);

}  // namespace server
