/*
 * Builds entity tags from file metadata and compares them with the tags a client sends back.
 * If-None-Match is compared with the weak mark removed from both sides, while If-Range needs the
 * exact text.
 */
#include "server/entity_tag.h"

#include <cstdio>

namespace server {
namespace {

std::string_view StripWeak(std::string_view tag) {
    if (tag.size() >= 2 && tag[0] == 'W' && tag[1] == '/') tag.remove_prefix(2);
    return tag;
}

}  // namespace

std::string EntityTagFor(std::uint64_t size, std::int64_t modifiedNanoseconds) {
    char text[64];
    // Both numbers are in hex inside quotes that belong to the tag: size 4096 and time 255 give
    // "1000-ff". Two 16-digit numbers still fit the buffer easily.
    std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(modifiedNanoseconds));
    return text;
}

bool IfNoneMatchHits(std::string_view header, std::string_view tag) {
    std::string_view wanted = StripWeak(tag);
    std::size_t at = 0;
    while (at < header.size()) {
        char c = header[at];
        if (c == ' ' || c == '\t' || c == ',') {
            ++at;
            continue;
        }
        if (c == '*') return true;
        std::size_t start = at;
        if (header.compare(at, 2, "W/") == 0) at += 2;
        // Malformed input counts as no match, so the client gets the full answer instead of a 304.
        if (at >= header.size() || header[at] != '"') return false;  // not a list of tags
        std::size_t close = header.find('"', at + 1);
        if (close == std::string_view::npos) return false;
        std::string_view listed = StripWeak(header.substr(start, close + 1 - start));
        if (listed == wanted) return true;
        at = close + 1;
    }
    return false;
}

bool IfRangeHolds(std::string_view header, std::string_view tag) {
    while (!header.empty() && (header.front() == ' ' || header.front() == '\t')) {
        header.remove_prefix(1);
    }
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) {
        header.remove_suffix(1);
    }
    // A tag marked W/ fails here on purpose: joining ranges needs byte-for-byte equality, which a
    // weak tag does not promise.
    return header == tag;
}

}  // namespace server
