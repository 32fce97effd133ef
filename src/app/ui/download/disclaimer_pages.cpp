#include "app/ui/download/disclaimer_pages.h"

#include <cstddef>

namespace UI {
namespace {

// Decodes the code point at text[i] and moves i past it; a broken byte counts as one character.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    if (i + static_cast<std::size_t>(length) > text.size()) length = 1;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            length = 1;
            c = lead;
            break;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// The byte offsets where the estimated lines of text start (the first is 0).
std::vector<std::size_t> LineStarts(std::string_view text, float lineEms) {
    std::vector<std::size_t> starts{0};
    float width = 0;          // of the line so far
    std::size_t breakAt = 0;  // where the line may end, 0: nowhere yet
    float widthAtBreak = 0;   // the line's width up to breakAt
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t c = NextCodepoint(text, i);
        if (c == '\n') {
            starts.push_back(i);
            width = 0;
            breakAt = 0;
            continue;
        }
        if (c == ' ') {
            // Spaces at a line's end take no width; the next line starts after them.
            width += EstimatedEms(c);
            breakAt = i;
            widthAtBreak = width;
            continue;
        }
        const float w = EstimatedEms(c);
        const bool wide = IsWide(c);
        if (wide && width > 0) {
            breakAt = at;
            widthAtBreak = width;
        }
        // A hair of slack, so sums of 0.6 em that make the line width exactly still fit.
        if (width + w > lineEms + 1e-3f && width > 0) {
            if (breakAt > starts.back()) {
                starts.push_back(breakAt);
                width -= widthAtBreak;
            } else {
                starts.push_back(at);  // a word longer than the line
                width = 0;
            }
            breakAt = 0;
        }
        width += w;
        if (wide) {
            breakAt = i;
            widthAtBreak = width;
        }
    }
    return starts;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

float EstimatedEms(char32_t c) {
    if (IsWide(c) || c == 'm' || c == 'w' || c == 'M' || c == 'W') return 1.0f;
    if (c >= 'A' && c <= 'Z') return 0.75f;
    if (c == ' ') return 0.32f;
    return 0.6f;
}

std::vector<std::string> FitPages(const std::vector<std::string>& pages, const TextArea& area) {
    if (area.linesPerPage <= 0 || area.lineEms <= 0) return pages;
    std::vector<std::string> out;
    const auto perPage = static_cast<std::size_t>(area.linesPerPage);
    for (const std::string& page : pages) {
        const std::vector<std::size_t> starts = LineStarts(page, area.lineEms);
        if (starts.size() <= perPage) {
            out.push_back(page);
            continue;
        }
        for (std::size_t first = 0; first < starts.size(); first += perPage) {
            const std::size_t from = starts[first];
            const std::size_t to =
                first + perPage < starts.size() ? starts[first + perPage] : page.size();
            std::string_view piece = TrimSpaces(std::string_view(page).substr(from, to - from));
            if (!piece.empty()) out.emplace_back(piece);
        }
    }
    return out;
}

}  // namespace UI
