/*
 * Parses a broker URL into host, port and TLS flag, and writes such an address back as text.
 * ParseBrokerAddress strips the scheme, which sets the default port, refuses paths and
 * credentials, splits host from port and then checks both. The first failure sets error and
 * returns nothing; success leaves error untouched.
 */
#include "platform/push/broker_address.h"

#include <charconv>

namespace platform {

std::string BrokerAddress::text() const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(tls ? "mqtts://" : "mqtt://") + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

std::optional<BrokerAddress> ParseBrokerAddress(std::string_view url, std::string& error) {
    BrokerAddress address;
    if (url.starts_with("mqtt://")) {
        url.remove_prefix(7);
        address.port = 1883;
    } else if (url.starts_with("mqtts://")) {
        url.remove_prefix(8);
        address.tls = true;
        address.port = 8883;
    } else {
        error = "the broker address must start with mqtt:// or mqtts://";
        return std::nullopt;
    }
    if (url.ends_with("/")) url.remove_suffix(1);
    if (url.find_first_of("/?#") != std::string_view::npos) {
        error = "the broker address has a path; give only host and port";
        return std::nullopt;
    }
    if (url.find('@') != std::string_view::npos) {
        error = "the broker address carries credentials, which are not supported";
        return std::nullopt;
    }
    std::string_view portText;
    if (url.starts_with("[")) {
        const size_t close = url.find(']');
        if (close == std::string_view::npos) {
            error = "the broker address has an unclosed [";
            return std::nullopt;
        }
        // For [::1]:1884 close is 4, so the host is ::1 and rest is :1884.
        address.host = std::string(url.substr(1, close - 1));
        std::string_view rest = url.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                error = "the broker address has text after the host";
                return std::nullopt;
            }
            portText = rest.substr(1);
            if (portText.empty()) {
                error = "the broker address has an empty port";
                return std::nullopt;
            }
        }
    } else {
        const size_t colon = url.rfind(':');
        if (colon != std::string_view::npos) {
            portText = url.substr(colon + 1);
            url = url.substr(0, colon);
            if (portText.empty()) {
                error = "the broker address has an empty port";
                return std::nullopt;
            }
        }
        address.host = std::string(url);
    }
    if (address.host.empty()) {
        error = "the broker address has no host";
        return std::nullopt;
    }
    for (char c : address.host) {
        // Without the cast, bytes above 127 would be negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == '[' || c == ']') {
            error = "the broker address has a bad host";
            return std::nullopt;
        }
    }
    if (!portText.empty()) {
        int port = 0;
        auto [end, failure] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The whole text must be the number: 1883x stops at the x and is refused, and 70000 is out
        // of range.
        if (failure != std::errc() || end != portText.data() + portText.size() || port < 1 ||
            port > 65535) {
            error = "the broker address has a bad port";
            return std::nullopt;
        }
        address.port = port;
    }
    return address;
}

}  // namespace platform
