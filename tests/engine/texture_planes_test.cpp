// Video planes in Texture2D: single- and two-channel formats, the decoder's row stride, the
// buffer swap that lets a decoder reuse the previous frame's memory, and planes shown straight
// from memory the texture does not own, held by a keep-alive handle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/texture2d.h"

using namespace engine;

namespace {

// One texture goes through three states in turn: a padded R8 plane, a packed RG8 plane, then RGBA
// again. Each part starts from what the part before it left, so the order of the blocks matters.
TEST(TexturePlanes, SwapTakesThePlaneAndHandsThePreviousBufferBack) {
    Texture2D tex(2, 2, Color::red);
    const uint64_t rev = tex.revision();
    // A 3 x 2 luma plane with rows 8 bytes apart, as a decoder aligns them; padding is 0xEE.
    std::vector<uint8_t> plane = {10, 20, 30, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                  40, 50, 60, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // The address is noted before the call because plane holds another buffer afterwards.
    // Exchanging vectors keeps their heap blocks, so finding the same address inside the texture
    // shows that no bytes were copied.
    const uint8_t* planeData = plane.data();
    ASSERT_TRUE(tex.SwapPixels(3, 2, TextureFormat::R8, plane, 8));
    EXPECT_EQ(tex.pixels().data(), planeData) << "taken without a copy";
    EXPECT_EQ(plane.size(), 2u * 2u * 4u) << "the old RGBA buffer comes back for reuse";
    EXPECT_GT(tex.revision(), rev);
    EXPECT_EQ(tex.format(), TextureFormat::R8);
    EXPECT_EQ(tex.rowStride(), 8);
    EXPECT_EQ(tex.width(), 3);
    EXPECT_EQ(tex.height(), 2);
    // Pixel (2, 0) is byte 0 * 8 + 2, which holds 30. A single channel reads back as red, with
    // green and blue 0 and alpha 255.
    EXPECT_EQ(tex.GetPixel(2, 0), Color::FromRGBA8(30, 0, 0, 255));
    // Pixel (0, 1) is byte 1 * 8 + 0, which holds 40. Multiplying the row by the width instead
    // would give byte 3, a padding byte.
    EXPECT_EQ(tex.GetPixel(0, 1), Color::FromRGBA8(40, 0, 0, 255)) << "the stride skips padding";
    // Byte 3 exists in the buffer, but x = 3 equals the width, so the read counts as outside the
    // picture and gives the clear colour.
    EXPECT_EQ(tex.GetPixel(3, 0), Color::clear) << "padding is not a pixel";

    // Interleaved chroma: two bytes a pixel, packed when the stride is 0.
    std::vector<uint8_t> uv = {1, 2, 3, 4, 5, 6, 7, 8};
    // The stride is left out here and works out as 2 pixels * 2 bytes = 4. Pixel (1, 1) then
    // starts at byte 1 * 4 + 1 * 2 = 6, giving red 7 and green 8.
    ASSERT_TRUE(tex.SwapPixels(2, 2, TextureFormat::RG8, uv));
    EXPECT_EQ(tex.rowStride(), 4);
    EXPECT_EQ(tex.GetPixel(1, 1), Color::FromRGBA8(7, 8, 0, 255));
    // Only 90 and 91 are stored, in bytes 0 and 1. Blue 92 and alpha 93 have no place in RG8 and
    // read back as 0 and 255. Byte 2 is the red of pixel (1, 0), so a four-byte write would have
    // damaged it.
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
    // Here bytes is the real length of the buffer handed over, and a stride of 0 asks for packed
    // rows.
    struct Case {
        const char* what;
        int width, height;
        TextureFormat format;
        size_t bytes;
        int stride;
    };
    // Each row breaks a rule by a small margin. With stride 8, two R8 rows of 4 pixels need 8 + 4
    // = 12 bytes and get 11; the packed 4 x 4 RG8 plane needs 32 and gets 31. The 8193-wide plane
    // has all its bytes, so only the size limit can refuse it.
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
        // A refused call must not exchange anything. Had it done so, plane would now hold the 4
        // bytes of the 1 x 1 RGBA picture, a length that no case uses.
        EXPECT_EQ(plane.size(), c.bytes) << c.what << ": the caller keeps its buffer";
        EXPECT_EQ(tex.revision(), rev) << c.what;
        EXPECT_EQ(tex.GetPixel(0, 0), Color::blue) << c.what;
    }
    // The last row needs only its own pixels, not a whole stride.
    Texture2D tex;
    // These 12 bytes are the smallest buffer that fits: one full stride of 8 plus 4 pixels. It is
    // one byte more than the case refused above.
    std::vector<uint8_t> plane(8 + 4, 1);
    EXPECT_TRUE(tex.SwapPixels(4, 2, TextureFormat::R8, plane, 8));
}

// A decoded picture as the decoder hands it over: the bytes live in an object of its own.
struct FakeFrame {
    // The texture is given a bare pointer into this vector, so the bytes must be neither resized
    // nor freed while the texture shows them.
    std::vector<uint8_t> bytes;
};

TEST(TextureExternalPixels, ShowsTheMemoryWithoutACopyAndHoldsItUntilReleased) {
    // A 3 x 2 plane, rows 8 bytes apart; padding 0xEE.
    auto frame = std::make_shared<FakeFrame>(FakeFrame{
        {10, 20, 30, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 40, 50, 60, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}});
    // A weak pointer watches the picture without owning it, so expired() tells exactly when the
    // last owner has gone.
    std::weak_ptr<FakeFrame> alive = frame;
    Texture2D tex(2, 2, Color::red);
    const uint64_t rev = tex.revision();
    ASSERT_TRUE(tex.SetExternalPixels(3, 2, TextureFormat::R8, frame->bytes.data(), 8, frame));
    // The address has to be read before the reset below, which leaves frame null. From then on the
    // texture's handle is the only thing keeping these bytes alive.
    const uint8_t* data = frame->bytes.data();
    frame.reset();
    ASSERT_FALSE(alive.expired()) << "the texture holds the picture";
    EXPECT_TRUE(tex.hasExternalPixels());
    EXPECT_GT(tex.revision(), rev);
    EXPECT_EQ(tex.pixelData().data(), data) << "read where it is";
    EXPECT_EQ(tex.pixelData().size(), 8u + 3u) << "the last row needs only its pixels";
    // pixels() is the buffer the texture owns, while pixelData() is whatever memory it currently
    // shows. With an external plane the first is empty and the second spans 11 of the 16 bytes.
    EXPECT_TRUE(tex.pixels().empty()) << "its own buffer is let go";
    EXPECT_EQ(tex.rowStride(), 8);
    EXPECT_EQ(tex.GetPixel(2, 0), Color::FromRGBA8(30, 0, 0, 255));
    EXPECT_EQ(tex.GetPixel(0, 1), Color::FromRGBA8(40, 0, 0, 255));

    // Releasing drops the bytes but changes neither the size nor the picture, so the revision must
    // stay as it was. A higher one would announce new pixels when there are none left to read.
    const uint64_t shown = tex.revision();
    tex.ReleaseExternalPixels();
    EXPECT_TRUE(alive.expired()) << "released: nothing holds the picture";
    EXPECT_FALSE(tex.hasExternalPixels());
    EXPECT_TRUE(tex.pixelData().empty());
    EXPECT_EQ(tex.revision(), shown) << "the GPU's copy stays current";
    EXPECT_EQ(tex.width(), 3);
    EXPECT_EQ(tex.height(), 2);
    EXPECT_EQ(tex.GetPixel(0, 0), Color::clear) << "the pixels are on the GPU only";
}

TEST(TextureExternalPixels, AnyOtherChangeOrTheEndOfTheTextureLetsGo) {
    struct Case {
        const char* what;
        // The function takes the owning pointer itself, not the texture, so that the first case
        // can destroy the texture.
        void (*change)(std::unique_ptr<Texture2D>&);
    };
    const Case cases[] = {
        {"destroyed before an upload", [](std::unique_ptr<Texture2D>& t) { t.reset(); }},
        {"resized", [](std::unique_ptr<Texture2D>& t) { t->Resize(2, 2, Color::blue); }},
        {"given RGBA pixels",
         [](std::unique_ptr<Texture2D>& t) {
             t->SetPixels(1, 1, {1, 2, 3, 4});
         }},
        {"given a swapped plane",
         [](std::unique_ptr<Texture2D>& t) {
             std::vector<uint8_t> plane(4, 9);
             t->SwapPixels(2, 2, TextureFormat::R8, plane);
         }},
        {"given another picture",
         [](std::unique_ptr<Texture2D>& t) {
             // This second picture is local to the lambda, so after it returns only the texture
             // owns it. The test watches the first picture, which must be let go when the second
             // replaces it.
             auto next = std::make_shared<FakeFrame>(FakeFrame{{7, 7, 7, 7}});
             t->SetExternalPixels(2, 2, TextureFormat::R8, next->bytes.data(), 2, next);
         }},
    };
    for (const Case& c : cases) {
        auto frame = std::make_shared<FakeFrame>(FakeFrame{{1, 2, 3, 4}});
        std::weak_ptr<FakeFrame> alive = frame;
        auto tex = std::make_unique<Texture2D>();
        ASSERT_TRUE(tex->SetExternalPixels(2, 2, TextureFormat::R8, frame->bytes.data(), 0, frame))
            << c.what;
        frame.reset();
        // This has to hold before the change. Otherwise the picture could have expired at the
        // reset, and the check after the change would prove nothing.
        ASSERT_FALSE(alive.expired()) << c.what;
        c.change(tex);
        EXPECT_TRUE(alive.expired()) << c.what;
    }
}

// The first edit of an external plane moves the texture to a buffer of its own: the bytes are
// copied, the pixel is written to the copy and the handle is dropped.
TEST(TextureExternalPixels, EditingCopiesAndLeavesTheExternalMemoryAlone) {
    auto frame = std::make_shared<FakeFrame>(FakeFrame{{1, 2, 3, 4, 5, 6}});
    std::weak_ptr<FakeFrame> alive = frame;
    Texture2D tex;
    ASSERT_TRUE(tex.SetExternalPixels(3, 2, TextureFormat::R8, frame->bytes.data(), 3, frame));
    tex.SetPixel(1, 0, Color::FromRGBA8(200, 0, 0, 255));
    EXPECT_EQ(frame->bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6})) << "the decoder's bytes";
    EXPECT_EQ(tex.pixels(), (std::vector<uint8_t>{1, 200, 3, 4, 5, 6}));
    EXPECT_FALSE(tex.hasExternalPixels());
    // The test kept its own reference in order to compare the bytes. Once that goes the picture
    // must expire, which shows that the edit had already ended the texture's hold.
    frame.reset();
    EXPECT_TRUE(alive.expired());

    // Released pixels come back as zeros when edited, at the size the texture has.
    auto other = std::make_shared<FakeFrame>(FakeFrame{{1, 2, 3, 4}});
    ASSERT_TRUE(tex.SetExternalPixels(2, 2, TextureFormat::R8, other->bytes.data(), 2, other));
    tex.ReleaseExternalPixels();
    tex.SetPixel(0, 1, Color::FromRGBA8(50, 0, 0, 255));
    // The 2 x 2 plane restarts as four zero bytes, and pixel (0, 1) is byte 1 * 2 + 0 = 2, where
    // the 50 lands.
    EXPECT_EQ(tex.pixels(), (std::vector<uint8_t>{0, 0, 50, 0}));
}

TEST(TextureExternalPixels, RefusesWhatSwapWouldRefuseAndMissingMemory) {
    static const uint8_t bytes[64] = {};
    // An int serves as the handle because it is there only for its lifetime; the pixels come from
    // the separate data pointer.
    auto keep = std::make_shared<int>(1);
    struct Case {
        const char* what;
        int width, height;
        TextureFormat format;
        const uint8_t* data;
        int stride;
        bool keepAlive;
    };
    // No buffer length is passed with external memory, so the short-buffer cases of SwapPixels
    // have no counterpart here. The last case describes more bytes than the array holds and must
    // be refused before anything is read.
    const Case cases[] = {
        {"no memory", 4, 2, TextureFormat::R8, nullptr, 4, true},
        {"no keep-alive", 4, 2, TextureFormat::R8, bytes, 4, false},
        {"stride shorter than a row", 4, 2, TextureFormat::R8, bytes, 3, true},
        {"stride not whole two-channel pixels", 2, 2, TextureFormat::RG8, bytes, 5, true},
        {"empty", 0, 2, TextureFormat::R8, bytes, 0, true},
        {"wider than the largest texture", 8193, 1, TextureFormat::R8, bytes, 0, true},
    };
    for (const Case& c : cases) {
        Texture2D tex(1, 1, Color::blue);
        const uint64_t rev = tex.revision();
        EXPECT_FALSE(tex.SetExternalPixels(c.width, c.height, c.format, c.data, c.stride,
                                           c.keepAlive ? keep : nullptr))
            << c.what;
        EXPECT_EQ(tex.revision(), rev) << c.what;
        EXPECT_FALSE(tex.hasExternalPixels()) << c.what;
        EXPECT_EQ(tex.GetPixel(0, 0), Color::blue) << c.what;
    }
    EXPECT_EQ(keep.use_count(), 1) << "a refused picture is not held";
}

}  // namespace
