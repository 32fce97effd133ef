/*
 * Turns the text of a Range header into a start and a length within a file of the given size,
 * keeping no state between calls. AnswerRange first settles which headers are ignored, then splits
 * the rest at the first dash: an empty left side means a suffix, anything else a start with an
 * optional end. Bounds are compared before they are subtracted, so the unsigned arithmetic cannot
 * wrap.
 */
#include "server/byte_range.h"

#include <charconv>
#include <limits>
#include <optional>

namespace server {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Only the text is folded to lower case, so the prefix must be passed in lower case already.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Digits only; a number too large for 64 bits reads as the largest value, which is past the
// end of any file.
std::optional<std::uint64_t> ReadNumber(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    // Checking every character first keeps an overlong number with trailing junk from being
    // reported as out of range and read as the largest value.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

RangeAnswer Whole(std::uint64_t size) {
    return {RangeAnswer::Kind::Whole, 0, size};
}

RangeAnswer Unsatisfiable() {
    return {RangeAnswer::Kind::Unsatisfiable, 0, 0};
}

}  // namespace

RangeAnswer AnswerRange(std::string_view header, std::uint64_t size) {
    std::string_view text = Trim(header);
    // Another range unit is not ours to interpret.
    if (!StartsWithNoCase(text, "bytes=")) return Whole(size);
    text = Trim(text.substr(6));
    // This must come before the dash is looked for: "0-1,4-5" would otherwise split into "0" and
    // "1,4-5" and be refused instead of ignored.
    if (text.empty() || text.find(',') != std::string_view::npos) return Whole(size);
    std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return Unsatisfiable();
    std::string_view firstText = Trim(text.substr(0, dash));
    std::string_view lastText = Trim(text.substr(dash + 1));

    if (firstText.empty()) {
        // A suffix range: the last N bytes.
        std::optional<std::uint64_t> suffix = ReadNumber(lastText);
        if (!suffix || *suffix == 0 || size == 0) return Unsatisfiable();
        // A suffix longer than the file covers all of it: "-500" on 100 bytes gives start 0 and
        // length 100, still as Partial.
        std::uint64_t length = *suffix < size ? *suffix : size;
        return {RangeAnswer::Kind::Partial, size - length, length};
    }

    std::optional<std::uint64_t> first = ReadNumber(firstText);
    if (!first) return Unsatisfiable();
    // An empty file has no last byte and size - 1 would wrap; the 0 is never used, since every
    // start is then refused below.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!lastText.empty()) {
        std::optional<std::uint64_t> asked = ReadNumber(lastText);
        if (!asked || *asked < *first) return Unsatisfiable();
        if (*asked < last) last = *asked;
    }
    if (*first >= size) return Unsatisfiable();
    // Both ends are inclusive, hence the + 1: "900-2000" on 1000 bytes keeps last at 999 and sends
    // 100 bytes.
    return {RangeAnswer::Kind::Partial, *first, last - *first + 1};
}

}  // namespace server
