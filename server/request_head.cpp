/*
 * Finds where a request head ends in received bytes and turns it into an HttpRequest plus a
 * BodyFraming. FindHeadEnd gives the length of the head; ParseRequestHead then takes it line by
 * line through NextLine, request line first, then the header fields, and last derives framing and
 * keep-alive from the fields it stored. The functions keep no state between calls: they work on
 * views into the caller's bytes and copy what must outlast the call.
 */
#include "server/request_head.h"

#include <charconv>

namespace server {
namespace {

constexpr std::size_t kMaxHeaderFields = 100;

// The characters HTTP allows in a token, applied to the method and to field names. A space is not
// one of them, so "Host : a" is malformed.
bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

// ASCII only and independent of the locale; other bytes pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = Lower(c);
    return lower;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// True when the comma-separated list holds the token (case-insensitive).
bool ListHasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = TrimSpaces(list.substr(0, comma));
        if (item.size() == token.size()) {
            bool same = true;
            // Only the list item is lowered, so the token has to be given in lower case.
            for (std::size_t i = 0; i < item.size() && same; ++i) same = Lower(item[i]) == token[i];
            if (same) return true;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// The -1 for a character that is no hex digit is what tells PercentDecode that an escape is
// broken.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Next line of the head without its line end (CRLF, or a bare LF).
std::string_view NextLine(std::string_view& rest) {
    std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    // Without a newline the remainder is the last line and rest becomes empty, so a loop over rest
    // still ends.
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::optional<std::size_t> FindHeadEnd(std::string_view received) {
    // Both patterns start at the newline that closes the last line, so mixed line ends work too.
    // In "GET / HTTP/1.1\r\n\r\n" the match is at 15 and the end is 18.
    std::size_t crlf = received.find("\n\r\n");
    std::size_t lf = received.find("\n\n");
    std::size_t end = std::string_view::npos;
    if (crlf != std::string_view::npos) end = crlf + 3;
    // npos is the largest value, so this also holds when no CRLF form was found. The earlier blank
    // line wins, because a later one may lie in the body.
    if (lf != std::string_view::npos && lf + 2 < end) end = lf + 2;
    if (end == std::string_view::npos) return std::nullopt;
    return end;
}

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace, bool strict) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: for "%4" index 2 is past the end, so the
            // escape counts as broken.
            int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                // The loop's own increment passes the third character. Decoded output is not
                // scanned again: "%2541" becomes "%41", not "A".
                i += 2;
                continue;
            }
            if (strict) return std::nullopt;
        } else if (c == '+' && plusIsSpace) {
            c = ' ';
        }
        decoded.push_back(c);
    }
    return decoded;
}

std::multimap<std::string, std::string> ParseFormFields(std::string_view text) {
    std::multimap<std::string, std::string> fields;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        if (!pair.empty()) {
            // The first '=' separates, so "a=b=c" gives "a" and "b=c"; a pair without one gets an
            // empty value.
            std::size_t equals = pair.find('=');
            std::string_view key = pair.substr(0, equals);
            std::string_view value =
                equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            // Splitting comes before decoding, so an escaped "%26" stays inside its key or value.
            // The dereference relies on PercentDecode returning nothing only when strict.
            fields.emplace(*PercentDecode(key, true, false), *PercentDecode(value, true, false));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return fields;
}

// The first failed check returns its status, and request may be partly filled by then, so its
// contents count only after a 0.
int ParseRequestHead(std::string_view head, std::size_t maxTargetBytes, HttpRequest& request,
                     BodyFraming& framing) {
    std::string_view rest = head;
    std::string_view line = NextLine(rest);

    // request-line = method SP request-target SP HTTP-version
    std::size_t firstSpace = line.find(' ');
    // Extra spaces fall inside the target, where the character check refuses them. "GET /
    // HTTP/1.1" has its spaces at 3 and 5, which leaves the one-byte target "/".
    std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == 0 || lastSpace == firstSpace) {
        return 400;
    }
    std::string_view method = line.substr(0, firstSpace);
    std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    std::string_view version = line.substr(lastSpace + 1);
    for (char c : method) {
        if (!IsTokenChar(c)) return 400;
    }
    if (target.size() > maxTargetBytes) return 414;
    if (target.empty() || target.front() != '/') return 400;
    for (char c : target) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and would fall
        // under the 0x20 bound.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return 400;
    }
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
        return 400;
    }
    if (version[5] != '1') return 505;
    const bool http10 = version[7] == '0';

    request.method.assign(method);
    request.target.assign(target);
    std::size_t question = target.find('?');
    // The path is cut at the literal '?' before decoding, so "/a%3Fb?c=1" has the path "/a?b" and
    // the query field c. A broken escape is refused here but kept as text in the query.
    std::optional<std::string> path = PercentDecode(target.substr(0, question), false, true);
    if (!path) return 400;
    request.path = std::move(*path);
    request.query.clear();
    if (question != std::string_view::npos) {
        request.query = ParseFormFields(target.substr(question + 1));
    }

    request.headers.clear();
    while (!rest.empty()) {
        line = NextLine(rest);
        if (line.empty()) break;
        // Folded lines are obsolete and refused.
        if (line.front() == ' ' || line.front() == '\t') return 400;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return 400;
        std::string_view name = line.substr(0, colon);
        for (char c : name) {
            if (!IsTokenChar(c)) return 400;
        }
        std::string_view value = TrimSpaces(line.substr(colon + 1));
        for (char c : value) {
            // NextLine removes a single CR, so one that is left, as in a line ending "\r\r\n", is
            // refused.
            if (c == '\0' || c == '\r' || c == '\n') return 400;
        }
        // Checked before the insert: the 100th field is stored, the 101st refused.
        if (request.headers.size() >= kMaxHeaderFields) return 431;
        request.headers.emplace_back(LowerCase(name), std::string(value));
    }

    framing = BodyFraming{};
    bool haveLength = false;
    bool haveCoding = false;
    std::string connection;
    for (const auto& [name, value] : request.headers) {
        if (name == "content-length") {
            std::uint64_t length = 0;
            if (value.empty()) return 400;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The whole value must be digits: "+5", "5 6" and "5, 5" are refused, as is a number
            // that overflows 64 bits.
            if (error != std::errc() || end != value.data() + value.size()) return 400;
            // Repeated lengths pass only when they agree; otherwise the end of the body would be
            // ambiguous.
            if (haveLength && length != framing.contentLength) return 400;
            framing.contentLength = length;
            haveLength = true;
        } else if (name == "transfer-encoding") {
            // Only chunked, and only as the one coding: anything else cannot be framed.
            if (haveCoding || LowerCase(TrimSpaces(value)) != "chunked") return 501;
            haveCoding = true;
        } else if (name == "connection") {
            // Several Connection fields are joined into one list, so a token counts in whichever
            // field it came.
            if (!connection.empty()) connection += ',';
            connection += value;
        } else if (name == "expect") {
            framing.expectContinue = LowerCase(TrimSpaces(value)) == "100-continue";
        }
    }
    // Both framings at once is how requests are smuggled past proxies.
    if (haveCoding && (haveLength || http10)) return 400;
    framing.chunked = haveCoding;
    request.keepAlive =
        http10 ? ListHasToken(connection, "keep-alive") : !ListHasToken(connection, "close");
    return 0;
}

}  // namespace server
