#pragma once
// Cuts the disclaimer's text pages into pages that fit the panel's text area. The text mesh
// wraps lines but never stops: a page longer than the area would run out of the panel over the
// dots and the accept button. The lines are estimated here, without the fonts, from a width per
// character in ems: Chinese and other wide characters and m and w take 1 em, other capitals
// 0.75 em, a space 0.32 em, the rest 0.6 em (about DejaVu Sans's widest lower-case letters, more
// than its average, so an estimate errs on the short side). Lines break as the mesh breaks them:
// after spaces, beside a wide character, at '\n', and inside a word longer than a line.
#include <string>
#include <string_view>
#include <vector>

namespace UI {

struct TextArea {
    float lineEms = 0;     // line width in ems of the text's size
    int linesPerPage = 0;  // lines that fit under one another
};

// The width of one code point in ems, as estimated.
float EstimatedEms(char32_t codepoint);

// Each page of pages as one or more pages of at most area.linesPerPage estimated lines; a page
// that fits stays as it is, an empty one stays empty. The cuts fall between lines, and the
// spaces at a cut are dropped. An area of no lines or no width leaves the pages as they are.
std::vector<std::string> FitPages(const std::vector<std::string>& pages, const TextArea& area);

}  // namespace UI
