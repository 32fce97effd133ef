/*
 * Builds an access log line from a UTC time, the peer, the quoted request, the status and the body
 * size. The parts that come as text pass through AppendEscaped.
 */
#include "server/request_log.h"

#include <cstdio>
#include <ctime>

namespace server {
namespace {

constexpr std::size_t kMaxLoggedTarget = 300;

void AppendEscaped(std::string& line, std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped as well, so the quoted part ends where it seems
        // to: a newline becomes \x0a and a quote \x22. Bytes above 0x7f pass unchanged.
        if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
}

}  // namespace

std::string FormatRequestLine(std::int64_t unixSeconds, std::string_view remoteAddress,
                              std::string_view method, std::string_view target, int status,
                              std::uint64_t bodyBytes) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

    std::string line = stamp;
    line += ' ';
    AppendEscaped(line, remoteAddress.empty() ? std::string_view("-") : remoteAddress);
    line += " \"";
    AppendEscaped(line, method);
    line += ' ';
    // The cut is made before escaping, so 300 bytes can still grow to 1200 characters.
    if (target.size() > kMaxLoggedTarget) {
        AppendEscaped(line, target.substr(0, kMaxLoggedTarget));
        line += "...";
    } else {
        AppendEscaped(line, target);
    }
    line += "\" ";
    line += std::to_string(status);
    line += ' ';
    line += std::to_string(bodyBytes);
    return line;
}

}  // namespace server
