#include "app/ui/movie_list/movie_list_pages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/content/movie_list_loader.h"

namespace UI::MovieListPages {

using Types::MovieListCategoryID;

std::vector<Models::MovieParams> NewestFirst(const std::vector<Models::MovieParams>& entries) {
    // The loader makes the same order for the first page's thumbnails.
    return Services::MovieListLoader::NewestFirst(entries);
}

std::vector<Page> MakeSortedMovieList(const std::vector<Models::MovieParams>& newestFirst,
                                      MovieListCategoryID category) {
    std::vector<Page> pages(1);
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const Models::MovieParams& entry = newestFirst[i];
        if (category != MovieListCategoryID::All && entry.categoryID() != category) continue;
        if (pages.back().size() >= static_cast<size_t>(MAX_BLOCKITEM_NUM)) pages.emplace_back();
        pages.back().push_back(static_cast<int>(i));
    }
    // Within a page: by category id; Clearward oldest first, Fun newest first, others as they
    // came. A stable sort keeps equal entries in their newest-first order.
    auto less = [&newestFirst](int ia, int ib) {
        const Models::MovieParams& a = newestFirst[static_cast<size_t>(ia)];
        const Models::MovieParams& b = newestFirst[static_cast<size_t>(ib)];
        if (a.categoryID() != b.categoryID()) return a.categoryID() < b.categoryID();
        if (a.categoryID() == MovieListCategoryID::Clearward) return a.date < b.date;
        if (a.categoryID() == MovieListCategoryID::Fun) return a.date > b.date;
        return false;
    };
    // At most six to a page: an insertion sort, stable, and without the buffer a stable sort
    // asks for (a catalogue of thousands has hundreds of pages).
    for (Page& page : pages) {
        for (size_t i = 1; i < page.size(); ++i) {
            for (size_t j = i; j > 0 && less(page[j], page[j - 1]); --j)
                std::swap(page[j], page[j - 1]);
        }
    }
    return pages;
}

float BaseAngle(size_t count) {
    // An empty page gives +8, which puts the pager buttons at -4 and +4 degrees.
    return (static_cast<float>(count) - 1.0f) * 0.5f * -PANEL_POS_ANGLE;
}

engine::Vec3 ArcPosition(float angle) {
    const float a = angle * 3.1415927f / 180.0f;
    return {kArcRadius * std::sin(a), 0.0f, kArcRadius * std::cos(a) + kArcCentreZ};
}

engine::Quat ArcRotation(float angle) {
    return engine::Euler(0.0f, angle, 0.0f);
}

bool IsNew(int64_t date, int64_t now) {
    return date > now - kNewDays * DAYSECONDS;
}

namespace {

// The byte length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

struct Glyph {
    size_t begin, end;  // bytes
    int width;          // Latin letters 1, wide (CJK) characters 2
};

std::vector<Glyph> Glyphs(const std::string& text) {
    std::vector<Glyph> out;
    for (size_t i = 0; i < text.size();) {
        const size_t n =
            std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back({i, i + n, n >= 3 ? 2 : 1});
        i += n;
    }
    return out;
}

// Glyphs [from, to) that fit in width units, breaking after the last space that fits when the
// rest does not. Returns the end (exclusive) of the line.
size_t LineEnd(const std::string& text, const std::vector<Glyph>& g, size_t from, int width) {
    int used = 0;
    size_t end = from;
    while (end < g.size() && used + g[end].width <= width) used += g[end++].width;
    if (end >= g.size() || text[g[end].begin] == ' ') return end;
    for (size_t i = end; i > from; --i) {
        if (text[g[i - 1].begin] == ' ') return i;
    }
    return end;
}

std::string Slice(const std::string& text, const std::vector<Glyph>& g, size_t from, size_t to) {
    while (from < to && text[g[from].begin] == ' ') ++from;
    while (to > from && text[g[to - 1].begin] == ' ') --to;
    if (from >= to) return {};
    return text.substr(g[from].begin, g[to - 1].end - g[from].begin);
}

}  // namespace

std::string WrapTitle(const std::string& title) {
    constexpr int kLine = 18;
    const std::vector<Glyph> g = Glyphs(title);
    const size_t firstEnd = LineEnd(title, g, 0, kLine);
    if (firstEnd >= g.size()) return title;
    size_t secondStart = firstEnd;
    while (secondStart < g.size() && title[g[secondStart].begin] == ' ') ++secondStart;
    std::string second;
    int rest = 0;
    for (size_t i = secondStart; i < g.size(); ++i) rest += g[i].width;
    if (rest <= kLine) {
        second = Slice(title, g, secondStart, g.size());
    } else {
        // Cut on a character boundary, leaving room for the dots.
        size_t end = secondStart;
        int used = 0;
        while (end < g.size() && used + g[end].width <= kLine - 3) used += g[end++].width;
        second = Slice(title, g, secondStart, end) + "...";
    }
    return Slice(title, g, 0, firstEnd) + "\n" + second;
}

bool HasSeveralCategories(const std::vector<Models::MovieParams>& catalogue) {
    for (size_t i = 1; i < catalogue.size(); ++i) {
        if (catalogue[i].categoryID() != catalogue[i - 1].categoryID()) return true;
    }
    return false;
}

}  // namespace UI::MovieListPages
