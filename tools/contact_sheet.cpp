/*
 * Loads all the pictures before it lays anything out, since the tallest scaled picture sets the
 * height of the grid's cells, then draws frame, picture and caption cell by cell, left to right
 * and top to bottom. The sheet is assigned only once each picture has loaded, so a failed load
 * leaves the caller's image as it was.
 */
#include "tools/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "tools/font_files.h"
#include "tools/text_renderer.h"

// Static, so the engine's own copy of the reader can be linked beside this one.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace demo {
namespace {

constexpr int kMargin = 16;
constexpr int kCaptionHeight = 34;  // the band above each picture
constexpr int kTextHeight = 24;
constexpr Rgb kBackground{28, 30, 36};
constexpr Rgb kCaptionColour{236, 238, 242};
constexpr Rgb kFrame{70, 74, 84};

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgb{nullptr, stbi_image_free};
};

bool Load(const std::filesystem::path& file, Picture& picture, std::string& error) {
    int channels = 0;
    // Asking for 3 channels makes stb_image convert grey or alpha pictures to packed RGB, the 3
    // bytes per pixel that DrawScaled steps by.
    picture.rgb.reset(stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3));
    if (!picture.rgb || picture.width <= 0 || picture.height <= 0) {
        const char* why = stbi_failure_reason();
        error = file.string() + ": cannot read the picture (" + (why ? why : "unknown") + ")";
        return false;
    }
    return true;
}

// Scales by averaging the source pixels under each target pixel, so a large screenshot shrinks
// without the sparkle of point sampling.
void DrawScaled(Image& sheet, const Picture& p, int x0, int y0, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const int sy0 = y * p.height / height;
        // The max keeps at least one source row when the picture is enlarged, so n below cannot be
        // 0. Shrinking 1080 rows to 270, y = 1 averages rows 4 to 7.
        const int sy1 = std::max(sy0 + 1, (y + 1) * p.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx0 = x * p.width / width;
            const int sx1 = std::max(sx0 + 1, (x + 1) * p.width / width);
            unsigned long sum[3] = {0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const stbi_uc* px = p.rgb.get() + (static_cast<size_t>(sy) * p.width + sx) * 3;
                    sum[0] += px[0];
                    sum[1] += px[1];
                    sum[2] += px[2];
                }
            const unsigned long n = static_cast<unsigned long>((sy1 - sy0) * (sx1 - sx0));
            sheet.Set(
                x0 + x, y0 + y,
                Rgb{static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                    static_cast<std::uint8_t>(sum[2] / n)});
        }
    }
}

}  // namespace

std::string ContactSheetCaption(int step, const std::filesystem::path& picture) {
    std::string name = picture.stem().string();
    // A leading step number of the file's own ("03-wizard") gives way to the sheet's.
    size_t at = 0;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
    // The digits go only when a separator follows, so "3dview" and "2024" keep theirs, while
    // "03-wizard" at step 5 becomes "5  wizard".
    if (at > 0 && at < name.size() && (name[at] == '-' || name[at] == '_' || name[at] == ' '))
        name = name.substr(at + 1);
    return std::to_string(step) + "  " + name;
}

bool MakeContactSheet(const ContactSheetOptions& options, Image& sheet, std::string& error) {
    if (options.pictures.empty()) {
        error = "no pictures";
        return false;
    }
    // Fewer pictures than columns narrow the grid, so no empty columns are left; a count of 0 or
    // less becomes 1, which keeps the divisions below valid.
    const int columns =
        std::max(1, std::min<int>(options.columns, static_cast<int>(options.pictures.size())));
    const int cellWidth = std::max(16, options.cellWidth);
    std::vector<Picture> pictures(options.pictures.size());
    int cellPictureHeight = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!Load(options.pictures[i], pictures[i], error)) return false;
        cellPictureHeight =
            std::max(cellPictureHeight, cellWidth * pictures[i].height / pictures[i].width);
    }
    // Rounds up, so a part-filled last row counts: 7 pictures in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    const int cellHeight = kCaptionHeight + cellPictureHeight;
    // One margin before the first cell and one after each: 3 columns of 480 make 16 + 3 * 496 =
    // 1504 pixels.
    sheet = Image(kMargin + columns * (cellWidth + kMargin),
                  kMargin + rows * (cellHeight + kMargin), kBackground);

    TextRenderer text(FindFontFiles());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const int x = kMargin + column * (cellWidth + kMargin);
        const int y = kMargin + row * (cellHeight + kMargin);
        const Picture& p = pictures[i];
        const int height = std::max(1, cellWidth * p.height / p.width);
        // The frame is a filled rectangle one pixel larger on each side; the picture drawn next
        // covers all but its rim.
        sheet.FillRect(x - 1, y + kCaptionHeight - 1, cellWidth + 2, height + 2, kFrame);
        DrawScaled(sheet, p, x, y + kCaptionHeight, cellWidth, height);
        const AlphaMask caption = text.Render(
            ContactSheetCaption(static_cast<int>(i) + 1, options.pictures[i]), kTextHeight);
        DrawMask(sheet, caption, x + 2, y + (kCaptionHeight - caption.height) / 2, kCaptionColour);
    }
    return true;
}

}  // namespace demo
