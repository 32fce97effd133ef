/*
 * Expands numbered placeholders in one pass over the pattern; inserted values are not scanned
 * again, so a value that itself contains "{0}" comes out unchanged.
 */
#include "engine/core/format.h"

namespace engine::detail {

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                // Longer digit runs are never an index, so a wrapped sum below goes unused. With
                // two values "{1}" gives the second, while "{2}" and "{x}" are copied as they
                // stand.
                bool numeric = digits.size() <= 3;
                size_t index = 0;
                for (char c : digits) {
                    if (c < '0' || c > '9') {
                        numeric = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                if (numeric && index < values.size()) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace engine::detail
