// spherecast-contact-sheet, the real binary: three pictures into a grid of two columns, each
// scaled down under a caption of its step number and name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "tools/image.h"
#include "tools/png_writer.h"

using ::testing::HasSubstr;

namespace {

class ContactSheetRun : public ::testing::Test {
  protected:
    std::string Tool() const { return sctest::BinaryDir() + "/tools/spherecast-contact-sheet"; }
    std::string Picture(const std::string& name, demo::Rgb colour) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(demo::WritePng(path, demo::Image(320, 180, colour), error)) << error;
        return path;
    }
    sctest::TempDir dir;
};

// Pixels much brighter than the sheet's dark ground in the rectangle.
int Bright(const engine::Texture2D& t, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const engine::Color c = t.GetPixel(x, t.height() - 1 - y);  // rows from the top
            if (c.r > 0.6f && c.g > 0.6f && c.b > 0.6f) ++n;
        }
    return n;
}

TEST_F(ContactSheetRun, ThreePicturesMakeACaptionedGridOfTwoColumns) {
    const std::string red = Picture("01-start.png", {200, 20, 20});
    const std::string green = Picture("wizard.png", {20, 200, 20});
    const std::string blue = Picture("menu.png", {20, 20, 200});
    const std::string sheet = dir / "sheet.png";
    auto run = e2e::Run(Tool(),
                        {"--out", sheet, "--columns", "2", "--cell-width", "200", red, green, blue},
                        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("contact sheet of 3 pictures"));

    auto bytes = engine::files::ReadBytes(sheet);
    ASSERT_TRUE(bytes.ok());
    auto pic = engine::Texture2D::LoadImage(bytes.value());
    ASSERT_TRUE(pic);
    // 16 px margins around and between cells of 200 px; a cell is a 34 px caption band over
    // the picture scaled to 200 x 112.
    EXPECT_EQ(pic->width(), 448);
    EXPECT_EQ(pic->height(), 340);

    struct Cell {
        int x, y;  // top left of the cell
        engine::Color colour;
    };
    const Cell cells[] = {{16, 16, {0.78f, 0.08f, 0.08f, 1}},
                          {232, 16, {0.08f, 0.78f, 0.08f, 1}},
                          {16, 178, {0.08f, 0.08f, 0.78f, 1}}};
    for (const Cell& cell : cells) {
        SCOPED_TRACE(::testing::Message() << "cell at " << cell.x << ", " << cell.y);
        EXPECT_GT(Bright(*pic, cell.x, cell.y, 200, 34), 30) << "the caption's letters";
        const engine::Color mid =
            pic->GetPixel(cell.x + 100, pic->height() - 1 - (cell.y + 34 + 56));
        EXPECT_NEAR(mid.r, cell.colour.r, 0.02f);
        EXPECT_NEAR(mid.g, cell.colour.g, 0.02f);
        EXPECT_NEAR(mid.b, cell.colour.b, 0.02f);
    }
    // The fourth cell of the grid stays empty: no caption there.
    EXPECT_EQ(Bright(*pic, 232, 178, 200, 146), 0);
}

TEST_F(ContactSheetRun, AnUnreadablePictureIsNamedAndNoSheetIsWritten) {
    const std::string good = Picture("start.png", {90, 90, 90});
    const std::string bad = dir / "broken.png";
    ASSERT_TRUE(engine::files::WriteText(bad, "not a picture").ok());
    const std::string sheet = dir / "sheet.png";
    auto run = e2e::Run(Tool(), {"--out", sheet, good, bad}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(bad));
    EXPECT_FALSE(engine::files::PathExists(sheet));
}

}  // namespace
