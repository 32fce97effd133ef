/*
 * Writes an answer's head as text into a string the caller supplies and can reuse, and maps
 * refusal statuses to short messages.
 */
#include "server/response_head.h"

namespace server {

std::string_view RefusalText(int status) {
    switch (status) {
        case 400:
            return "malformed request";
        case 408:
            return "request not received in time";
        case 413:
            return "request body too large";
        case 414:
            return "request target too long";
        case 431:
            return "request head too large";
        case 501:
            return "transfer coding not supported";
        case 505:
            return "HTTP version not supported";
        default:
            return "refused";
    }
}

// The response's own headers are copied without filtering, so a Date, Content-Length or Connection
// among them would appear twice.
void FormatResponseHead(const HttpResponse& response, bool noBody, bool close, bool sayKeepAlive,
                        const std::string& date, std::string& out) {
    out.clear();
    out += "HTTP/1.1 ";
    out += std::to_string(response.status);
    out += ' ';
    out += ReasonPhrase(response.status);
    out += "\r\nDate: ";
    out += date;
    out += "\r\n";
    for (const auto& [name, value] : response.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    if (!noBody) {
        out += "Content-Length: ";
        out += std::to_string(response.BodyLength());
        out += "\r\n";
    }
    // close takes precedence over sayKeepAlive. With neither set no Connection field is written,
    // which in HTTP/1.1 means the connection persists.
    if (close) {
        out += "Connection: close\r\n";
    } else if (sayKeepAlive) {
        out += "Connection: keep-alive\r\n";
    }
    out += "\r\n";
}

}  // namespace server
