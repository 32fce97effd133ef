/*
 * Percent-escapes text for addresses and masks the user part of one. EncodeComponent escapes all
 * but unreserved characters, while EncodeAddress takes a whole address and leaves its delimiters
 * and existing escapes alone.
 */
#include "engine/net/address.h"

#include <cctype>

namespace engine::net {
namespace {

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// RFC 3986 unreserved and reserved characters.
bool AllowedAsIs(unsigned char c) {
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=";
    return std::isalnum(c) || kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr const char* kHex = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    // High four bits first: 0xE9 becomes %E9.
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
}

}  // namespace

std::string EncodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            AppendEscaped(out, c);
        }
    }
    return out;
}

std::string EncodeAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        // A percent sign before two hex digits is already an escape, so encoding twice changes
        // nothing: "%20" stays, while "5% x" becomes "5%25%20x".
        const bool escape =
            c == '%' && i + 2 < address.size() && IsHex(address[i + 1]) && IsHex(address[i + 2]);
        if (c < 0x20 || c == 0x7f || AllowedAsIs(c) || escape) {
            out += static_cast<char>(c);
        } else {
            AppendEscaped(out, c);
        }
    }
    return out;
}

std::string RedactAddress(std::string_view address) {
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::string(address);
    const size_t start = scheme + 3;
    size_t end = address.find_first_of("/?#", start);
    // The search for @ stops where the path, query or fragment begins, so one found there is not
    // taken for the end of the user part.
    if (end == std::string_view::npos) end = address.size();
    // The last @ counts, as the user part may hold one itself. The position is relative to start:
    // "u:p@h" gives 3 and becomes "***@h".
    const size_t at = address.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(address);
    return std::string(address.substr(0, start)) + "***" + std::string(address.substr(start + at));
}

}  // namespace engine::net
