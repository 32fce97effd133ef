#include "server/registration_report.h"

#include <charconv>
#include <string_view>

namespace server {
namespace {

// These limits count bytes, not characters, and a field of exactly the limit passes.
constexpr std::size_t kMaxUid = 256;
constexpr std::size_t kMaxCode = 16;
constexpr std::size_t kMaxToken = 4096;

// A missing key and an empty value both give an empty string. For a repeated key, find returns one
// of the values without promising which.
std::string Field(const std::multimap<std::string, std::string>& fields, const std::string& key) {
    auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): what a UTF-8
// PostgreSQL database accepts as text, so both stores take the same reports.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::optional<RegistrationReport> ReadRegistrationForm(
    const std::multimap<std::string, std::string>& fields, std::string& error) {
    RegistrationReport report;
    report.uid = Field(fields, "uid");
    report.provider = Field(fields, "provider");
    report.rid = Field(fields, "rid");
    report.lang = Field(fields, "lang");
    report.region = Field(fields, "region");
    const std::string timezone = Field(fields, "timezone");

    // A NUL would be cut off or refused by the database: the stored value would not be the sent
    // one.
    for (const auto& [key, value] : fields) {
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
            error = "a field contains a NUL byte";
            return std::nullopt;
        }
        // SQLite would store the bytes as they came, PostgreSQL would refuse them.
        if (!IsUtf8(key) || !IsUtf8(value)) {
            error = "a field is not UTF-8 text";
            return std::nullopt;
        }
    }
    if (report.uid.empty()) {
        error = "uid is missing";
        return std::nullopt;
    }
    if (report.uid.size() > kMaxUid || report.provider.size() > kMaxToken ||
        report.rid.size() > kMaxToken || report.lang.size() > kMaxCode ||
        report.region.size() > kMaxCode) {
        error = "a field is too long";
        return std::nullopt;
    }
    if (!timezone.empty()) {
        int hours = 0;
        const char* end = timezone.data() + timezone.size();
        auto [stop, failure] = std::from_chars(timezone.data(), end, hours);
        if (failure != std::errc() || stop != end || hours < -24 || hours > 24) {
            error = "timezone is not a whole number of hours";
            return std::nullopt;
        }
        report.timezone = hours;
    }
    return report;
}

}  // namespace server
