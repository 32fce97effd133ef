/*
 * Copies the known form fields into a report, then checks them in turn and stops at the first
 * failure, with the reason in error. The NUL check covers unknown fields too and comes before the
 * checks of uid, lengths and timezone. On success error is left as it was.
 */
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

    // A NUL would be cut off or refused by the database: the stored value would not be the sent one.
    for (const auto& [key, value] : fields) {
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
            error = "a field contains a NUL byte";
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
        // from_chars skips no space and takes no plus sign, and stop must reach end: "-5" gives
        // -5, while "+8", " 8" and "5.5" are refused.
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
