/*
 * Builds strings for messages: one function shortens text and escapes its control characters so
 * that it stays on one line, the other puts values into numbered placeholders.
 */
#include "engine/core/format.h"

#include <cstdio>

namespace engine {

std::string Excerpt(std::string_view text, size_t maxBytes) {
    size_t keep = text.size();
    if (keep > maxBytes) {
        // text[keep] is the first byte dropped. If it continues a character, the cut moves back:
        // "é" (C3 A9) with a limit of 1 keeps 0 bytes.
        keep = maxBytes;
        // Back off to the start of a UTF-8 character.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string out;
    out.reserve(keep + 24);
    for (size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    // The limit counts input bytes, so escapes and this note can make the result longer than
    // maxBytes.
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine

namespace engine::detail {

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            // "{}" has no digits and stays as written.
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                // Three digits at most keep index below 1000, so it can't overflow.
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
                    // The loop's ++i then steps past the brace. Inserted values aren't scanned
                    // again, so a "{1}" inside one stays literal.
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
