#pragma once
// The head of an HTTP/1.1 request: where it ends, what it says, and what body follows.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/http_message.h"

namespace server {

// Where the head of a request ends in the bytes received so far: the offset just past the
// blank line, or nothing while it is incomplete.
std::optional<std::size_t> FindHeadEnd(std::string_view received);

// What the head says about the body that follows it.
struct BodyFraming {
    bool chunked = false;
    std::uint64_t contentLength = 0;
    bool expectContinue = false;
};

// Parses a complete head into request (method, target, decoded path, query, headers,
// keep-alive). 0 when it is acceptable, otherwise the status to refuse it with: 400 malformed,
// 414 target over maxTargetBytes, 431 too many header fields, 501 an unknown transfer coding,
// 505 another HTTP version.
int ParseRequestHead(std::string_view head, std::size_t maxTargetBytes, HttpRequest& request,
                     BodyFraming& framing);

// Decodes %XX escapes, and "+" as a space when plusIsSpace (form and query encoding). A broken
// escape is kept as it is unless strict, where it makes the result nothing.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace, bool strict);

// The fields of an application/x-www-form-urlencoded text ("a=1&b=2"), in order.
std::multimap<std::string, std::string> ParseFormFields(std::string_view text);

}  // namespace server
