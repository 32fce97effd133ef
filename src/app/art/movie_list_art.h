#pragma once
// Pictures of the movie list, made in code: the pager's arrows and the return mark on round
// buttons, the category labels' pills, and the stand-in shown for a missing thumbnail.
#include <memory>

#include "engine/render/color.h"
#include "engine/render/texture2d.h"

namespace Art {

// A round button with a chevron pointing left (or right).
std::shared_ptr<engine::Texture2D> PagerArrow(bool pointsRight);
// A round button with a cross: back to all categories.
std::shared_ptr<engine::Texture2D> ReturnMark();
// A category label's pill: dark with an edge of colour, or (active) filled with it.
std::shared_ptr<engine::Texture2D> LabelPill(const engine::Color& colour, bool active);
// A quiet night picture with a faint film frame in the middle, 16:9.
std::shared_ptr<engine::Texture2D> ThumbnailStandIn();

}  // namespace Art
