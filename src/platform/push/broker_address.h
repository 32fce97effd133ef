#pragma once
// The broker's address in the host settings: "mqtt://host[:port]" (plain TCP, port 1883) or
// "mqtts://host[:port]" (TLS with certificate and host-name validation, port 8883). IPv6 hosts
// go in brackets. Credentials in the address are refused: nothing secret belongs in a file
// packed with the application.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct BrokerAddress {
    bool tls = false;
    std::string host;
    int port = 0;

    // "mqtt://host:port", for log lines.
    std::string text() const;
};

// Nothing, and error says why, when the text is not such an address.
std::optional<BrokerAddress> ParseBrokerAddress(std::string_view url, std::string& error);

}  // namespace platform
