#pragma once
// The status line and header fields of an answer.

#include <string>
#include <string_view>

#include "server/http_message.h"

namespace server {

// The status line and header fields of an answer, with Date, Content-Length (unless noBody)
// and Connection, ending in the blank line; written into out.
void FormatResponseHead(const HttpResponse& response, bool noBody, bool close, bool sayKeepAlive,
                        const std::string& date, std::string& out);

// The one-line text of a refusal the connection loop answers itself (408, 413, ...).
std::string_view RefusalText(int status);

}  // namespace server
