#pragma once
// The movie list's arithmetic, apart from its scene objects: the newest-first entry order, the
// pages of a category, the arc placement of a page and the "new" rule.
#include <cstdint>
#include <string>
#include <vector>

#include "app/records/movie_params.h"
#include "app/records/types.h"
#include "engine/core/transform.h"

namespace UI::MovieListPages {

inline constexpr int MAX_BLOCKITEM_NUM = 6;
inline constexpr float PANEL_POS_ANGLE = 16.0f;
inline constexpr float NAVI_POS_ANGLE = 12.0f;
inline constexpr int64_t DAYSECONDS = 86400;
inline constexpr int64_t kNewDays = 60;
// The arc: radius 5 around (0, 0, -6) of the list's frame; angle 0 is (0, 0, -1).
inline constexpr float kArcRadius = 5.0f;
inline constexpr float kArcCentreZ = -6.0f;

// A page: indices into the newest-first entry list.
using Page = std::vector<int>;

// The entries ordered newest first; entries of equal date keep their catalogue order.
std::vector<Models::MovieParams> NewestFirst(const std::vector<Models::MovieParams>& entries);

// The pages of category (All takes every entry): cut from the newest-first order, at most six to
// a page, then each page grouped by category: Clearward oldest first, then Fun newest first.
// Always at least one (possibly empty) page.
std::vector<Page> MakeSortedMovieList(const std::vector<Models::MovieParams>& newestFirst,
                                      Types::MovieListCategoryID category);

// The angle of the first of count thumbnails, so the page is centred on angle 0.
float BaseAngle(size_t count);
// Where a panel at angle (degrees) stands on the arc, and how it is turned to face the centre.
engine::Vec3 ArcPosition(float angle);
engine::Quat ArcRotation(float angle);

// New when the date is strictly later than now minus 60 days (seconds since 1970, UTC).
bool IsNew(int64_t date, int64_t now);

// A title set in at most two lines of at most 18 characters (words kept whole where they fit),
// so it stays within its thumbnail's width; what does not fit ends in "...".
std::string WrapTitle(const std::string& title);

// Whether the catalogue holds at least two different category ids.
bool HasSeveralCategories(const std::vector<Models::MovieParams>& catalogue);

}  // namespace UI::MovieListPages
