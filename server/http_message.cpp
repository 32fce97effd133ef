/*
 * Holds the lookups on a parsed request and the small edits that build an answer. Request header
 * names are compared exactly, since they are stored in lower case, while response names keep their
 * spelling and are compared without regard to case. An answer sends either its file or its body,
 * and Text switches it back to the body.
 */
#include "server/http_message.h"

#include <strings.h>
#include <unistd.h>

namespace server {

OpenFile::~OpenFile() {
    if (_fd >= 0) ::close(_fd);
}

// The name must be passed in lower case, or nothing matches. The pointer refers into headers, so
// it is valid only while that list lives unchanged.
const std::string* HttpRequest::Header(std::string_view lowerCaseName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerCaseName) return &value;
    }
    return nullptr;
}

// A missing parameter and an empty one both give an empty string; HasParam tells them apart.
std::string HttpRequest::Param(const std::string& name) const {
    auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
}

void HttpResponse::SetHeader(std::string name, std::string value) {
    for (auto& [existing, old] : headers) {
        // The sizes are compared first because strncasecmp looks only at the first name.size()
        // characters; "Content-Type" would otherwise match a longer name that starts with it. On a
        // match the old spelling and position stay and only the value changes.
        if (existing.size() == name.size() &&
            strncasecmp(existing.data(), name.data(), name.size()) == 0) {
            old = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

bool HttpResponse::HasHeader(std::string_view name) const {
    for (const auto& [existing, value] : headers) {
        if (existing.size() == name.size() &&
            strncasecmp(existing.data(), name.data(), name.size()) == 0) {
            return true;
        }
    }
    return false;
}

void HttpResponse::Text(int answerStatus, std::string_view text) {
    status = answerStatus;
    body.assign(text);
    body += '\n';
    // With a file still set, BodyLength would report the slice and not this text. Other headers
    // set earlier stay in place.
    file.reset();
    SetHeader("Content-Type", "text/plain; charset=utf-8");
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            // A status added elsewhere needs its own case above, or it goes by this phrase.
            return "Unknown";
    }
}

}  // namespace server
