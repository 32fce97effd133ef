// Video planes in Texture2D: single- and two-channel formats, the decoder's row stride, and the
// buffer swap that lets a decoder reuse the previous frame's memory.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture2d.h"

using namespace engine;

namespace {

TEST(TexturePlanes, SwapTakesThePlaneAndHandsThePreviousBufferBack) {
    Texture2D tex(2, 2, Color::red);
    const uint64_t rev = tex.revision();
    // A 3 x 2 luma plane with rows 8 bytes apart, as a decoder aligns them; padding is 0xEE.
    std::vector<uint8_t> plane = {10, 20, 30, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                  40, 50, 60, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    const uint8_t* planeData = plane.data();
    ASSERT_TRUE(tex.SwapPixels(3, 2, TextureFormat::R8, plane, 8));
    EXPECT_EQ(tex.pixels().data(), planeData) << "taken without a copy";
    EXPECT_EQ(plane.size(), 2u * 2u * 4u) << "the old RGBA buffer comes back for reuse";
    EXPECT_GT(tex.revision(), rev);
    EXPECT_EQ(tex.format(), TextureFormat::R8);
    EXPECT_EQ(tex.rowStride(), 8);
    EXPECT_EQ(tex.width(), 3);
    EXPECT_EQ(tex.height(), 2);
    EXPECT_EQ(tex.GetPixel(2, 0), Color::FromRGBA8(30, 0, 0, 255));
    EXPECT_EQ(tex.GetPixel(0, 1), Color::FromRGBA8(40, 0, 0, 255)) << "the stride skips padding";
    EXPECT_EQ(tex.GetPixel(3, 0), Color::clear) << "padding is not a pixel";

    // Interleaved chroma: two bytes a pixel, packed when the stride is 0.
    std::vector<uint8_t> uv = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(tex.SwapPixels(2, 2, TextureFormat::RG8, uv));
    EXPECT_EQ(tex.rowStride(), 4);
    EXPECT_EQ(tex.GetPixel(1, 1), Color::FromRGBA8(7, 8, 0, 255));
    tex.SetPixel(0, 0, Color::FromRGBA8(90, 91, 92, 93));
    EXPECT_EQ(tex.GetPixel(0, 0), Color::FromRGBA8(90, 91, 0, 255)) << "only the channels it has";
    EXPECT_EQ(tex.pixels()[2], 3) << "the neighbour is untouched";

    // Back to a picture: RGBA and packed again.
    tex.Resize(1, 1, Color::green);
    EXPECT_EQ(tex.format(), TextureFormat::RGBA8);
    EXPECT_EQ(tex.rowStride(), 4);
    EXPECT_EQ(tex.GetPixel(0, 0), Color::green);
}

TEST(TexturePlanes, RefusesPlanesThatDoNotFit) {
    struct Case {
        const char* what;
        int width, height;
        TextureFormat format;
        size_t bytes;
        int stride;
    };
    const Case cases[] = {
        {"stride shorter than a row", 4, 2, TextureFormat::R8, 16, 3},
        {"stride not whole two-channel pixels", 2, 2, TextureFormat::RG8, 16, 5},
        {"buffer short of the last row", 4, 2, TextureFormat::R8, 8 + 3, 8},
        {"packed buffer short", 4, 4, TextureFormat::RG8, 31, 0},
        {"empty", 0, 2, TextureFormat::R8, 16, 0},
        {"negative", 2, -1, TextureFormat::R8, 16, 0},
        {"wider than the largest texture", 8193, 1, TextureFormat::R8, 8193, 0},
    };
    for (const Case& c : cases) {
        Texture2D tex(1, 1, Color::blue);
        const uint64_t rev = tex.revision();
        std::vector<uint8_t> plane(c.bytes, 7);
        EXPECT_FALSE(tex.SwapPixels(c.width, c.height, c.format, plane, c.stride)) << c.what;
        EXPECT_EQ(plane.size(), c.bytes) << c.what << ": the caller keeps its buffer";
        EXPECT_EQ(tex.revision(), rev) << c.what;
        EXPECT_EQ(tex.GetPixel(0, 0), Color::blue) << c.what;
    }
    // The last row needs only its own pixels, not a whole stride.
    Texture2D tex;
    std::vector<uint8_t> plane(8 + 4, 1);
    EXPECT_TRUE(tex.SwapPixels(4, 2, TextureFormat::R8, plane, 8));
}

}  // namespace
