#include "tools/thumbnail_painter.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/demo_catalogue.h"

namespace demo {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kShadow{10, 12, 20};
constexpr int kMargin = 16;
constexpr int kBadgeSize = 68;

void PaintLandscape(Image& image, Rgb colour, int seed) {
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        Rgb row =
            Mix(Mix(colour, kWhite, 0.25f), Shade(colour, 0.35f), static_cast<float>(y) / height);
        image.FillRect(0, y, width, 1, row);
    }
    // The disc's place repeats every seven seeds: seed 0 puts it at 12% of the width, seed 6 at
    // 67%.
    image.FillCircle(width * (0.12f + 0.55f * static_cast<float>(seed % 7) / 6.0f), height * 0.28f,
                     height * 0.09f, Mix(colour, kWhite, 0.8f));
    // Two ridges, from sums of waves whose phases depend on the seed.
    for (int layer = 0; layer < 2; ++layer) {
        // The second ridge is darker and lower and is painted over the first, so it looks nearer.
        Rgb ground = Shade(colour, layer == 0 ? 0.6f : 0.4f);
        float base = height * (layer == 0 ? 0.55f : 0.68f);
        for (int x = 0; x < width; ++x) {
            float t = static_cast<float>(x) / width;
            // The bracket runs from -0.3 to 2.7, so a ridge stays between 2.4% of the height below
            // base and 21.6% above it.
            float ridge = base - height * 0.08f *
                                     (std::sin(t * 9.0f + seed * 1.7f + layer) +
                                      0.5f * std::sin(t * 23.0f + seed * 0.9f) + 1.2f);
            // A full image height reaches past the bottom edge from any ridge; Image ignores the
            // excess.
            image.FillRect(x, static_cast<int>(ridge), 1, height, ground);
        }
    }
}

void DrawShadowed(Image& image, const AlphaMask& mask, int x, int y) {
    DrawMask(image, mask, x + 2, y + 2, kShadow);
    DrawMask(image, mask, x, y, kWhite);
}

// The byte offset of the character boundary nearest the middle, preferring a space.
std::size_t SplitPoint(std::string_view text) {
    std::size_t middle = text.size() / 2;
    std::size_t best = std::string_view::npos;
    // Starts at 1, so a leading space cannot leave the first line empty. For "one two three" the
    // middle is 6 and the spaces are at 3 and 7, so 7 wins; on a tie the earlier one stays.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        if (best == std::string_view::npos ||
            std::abs(static_cast<long>(i) - static_cast<long>(middle)) <
                std::abs(static_cast<long>(best) - static_cast<long>(middle))) {
            best = i;
        }
    }
    if (best != std::string_view::npos) return best;
    // With no space to use, the cut moves back from the middle to a lead byte, so a multi-byte
    // character is not torn apart.
    best = middle;
    while (best > 0 && (static_cast<unsigned char>(text[best]) & 0xC0) == 0x80) --best;
    return best;
}

// The result is a view into the caller's text, not a copy.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Lines and size for the title: one line as large as fits, else two.
std::vector<AlphaMask> FitTitle(const TextRenderer& text, std::string_view title, int width) {
    for (int size = 46; size >= 30; size -= 2) {
        if (text.Measure(title, size) <= width) return {text.Render(title, size)};
    }
    std::size_t split = SplitPoint(title);
    std::string_view first = TrimSpaces(title.substr(0, split));
    std::string_view second = TrimSpaces(title.substr(split));
    int size = 36;
    // Both lines share one size, set by the wider. Shrinking ends at 16, and the lines are used at
    // that size even if still too wide.
    while (size > 16 && std::max(text.Measure(first, size), text.Measure(second, size)) > width) {
        size -= 2;
    }
    return {text.Render(first, size), text.Render(second, size)};
}

}  // namespace

Rgb CategoryColour(int categoryId) {
    if (categoryId == kFun) return {7, 186, 27};
    if (categoryId == kClearward) return {2, 177, 228};
    return {128, 128, 128};
}

void DrawThumbnailCaption(Image& image, const TextRenderer& text, const ThumbnailContent& content) {
    const int width = image.width();
    // The badges stand in the upper left, clear of the corner where the menu marks a new movie,
    // and are as tall as the menu's captions once the thumbnail is drawn 1.2 m wide at 5 m (a
    // 1.5-degree line is about a fifth of the picture's height). The category needs no tag of
    // its own: the menu frames the picture in the category's colour.
    AlphaMask badge = text.Render("360°", kBadgeSize);
    const int badgeTop = kMargin + 6;
    image.FillRect(kMargin - 10, badgeTop - 6, badge.width + 20, badge.height + 12, kShadow);
    DrawMask(image, badge, kMargin, badgeTop, kWhite);
    if (content.branching) {
        AlphaMask choice = text.Render("A / B", kBadgeSize);
        int left = kMargin + badge.width + 30;
        image.FillRect(left - 10, badgeTop - 6, choice.width + 20, choice.height + 12, kWhite);
        DrawMask(image, choice, left, badgeTop, kShadow);
    }

    std::vector<AlphaMask> lines = FitTitle(text, content.title, width - 2 * kMargin);
    int y = image.height() - kMargin;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        y -= line->height;
        DrawShadowed(image, *line, (width - line->width) / 2, y);
    }
}

Image PaintThumbnail(const TextRenderer& text, const ThumbnailContent& content) {
    Image image(kThumbnailWidth, kThumbnailHeight);
    PaintLandscape(image, content.categoryColour, content.seed);
    DrawThumbnailCaption(image, text, content);
    return image;
}

}  // namespace demo
