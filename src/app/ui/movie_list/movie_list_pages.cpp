#include "app/ui/movie_list/movie_list_pages.h"

#include <algorithm>
#include <cmath>

namespace UI::MovieListPages {

using Types::MovieListCategoryID;

std::vector<Models::MovieParams> NewestFirst(const std::vector<Models::MovieParams>& entries) {
    std::vector<Models::MovieParams> out = entries;
    std::stable_sort(out.begin(), out.end(),
                     [](const Models::MovieParams& a, const Models::MovieParams& b) {
                         return a.date > b.date;
                     });
    return out;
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
    for (Page& page : pages) std::stable_sort(page.begin(), page.end(), less);
    return pages;
}

float BaseAngle(size_t count) {
    // An empty page gives +8, which puts the pager buttons at -4 and +4 degrees.
    return (static_cast<float>(count) - 1.0f) * 0.5f * -PANEL_POS_ANGLE;
}

engine::Vec3 ArcPosition(float angle) {
    const float a = angle * 3.1415927f / 180.0f;
    return {ARC_RADIUS * std::sin(a), 0.0f, ARC_RADIUS * std::cos(a) + ARC_CENTRE_Z};
}

engine::Quat ArcRotation(float angle) { return engine::Euler(0.0f, angle, 0.0f); }

bool IsNew(int64_t date, int64_t now) { return date > now - NEW_DAYS * DAYSECONDS; }

std::string WrapTitle(const std::string& title) {
    constexpr size_t kLine = 18;
    if (title.size() <= kLine) return title;
    // Break at the last space that keeps the first line short enough.
    size_t cut = title.rfind(' ', kLine);
    if (cut == std::string::npos || cut == 0) cut = kLine;
    std::string first = title.substr(0, cut);
    std::string rest = title.substr(cut);
    while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    if (rest.size() > kLine) rest = rest.substr(0, kLine - 3) + "...";
    return first + "\n" + rest;
}

bool HasSeveralCategories(const std::vector<Models::MovieParams>& catalogue) {
    for (size_t i = 1; i < catalogue.size(); ++i) {
        if (catalogue[i].categoryID() != catalogue[i - 1].categoryID()) return true;
    }
    return false;
}

}  // namespace UI::MovieListPages
