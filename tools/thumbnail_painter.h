#pragma once

#include <string_view>

#include "tools/image.h"
#include "tools/text_renderer.h"

namespace demo {

inline constexpr int kThumbnailWidth = 512;
inline constexpr int kThumbnailHeight = 288;

struct ThumbnailContent {
    std::string_view title;
    Rgb categoryColour;
    int seed = 0;            // varies the landscape
    bool branching = false;  // adds a badge for the choice of route
};

// A catalogue thumbnail: a landscape in the category's colour, a "360°" badge (and an "A / B"
// one for a branching movie) and the title, shrunk or broken into two lines to fit.
Image PaintThumbnail(const TextRenderer& text, const ThumbnailContent& content);

// The texts of a thumbnail over a picture already painted: the "360°" badge (and "A / B" for a
// branching movie) and the title along the bottom. The seed is unused.
void DrawThumbnailCaption(Image& image, const TextRenderer& text, const ThumbnailContent& content);

// The application's colour of a category (Clearward blue, Fun green).
Rgb CategoryColour(int categoryId);

}  // namespace demo
