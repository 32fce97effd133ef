#pragma once
// The request log's line format, safe against forged lines.

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// One log line per request:
// 2025-01-31T12:00:00Z 127.0.0.1 "GET /api/movie_list?language=en&region=us" 200 5120
// The request target is cut to a readable length and control characters are escaped, so a
// hostile request cannot forge log lines.
std::string FormatRequestLine(std::int64_t unixSeconds, std::string_view remoteAddress,
                              std::string_view method, std::string_view target, int status,
                              std::uint64_t bodyBytes);

}  // namespace server
