// Texture updates as a video needs them: a same-size update goes into the texture the GPU has
// (same texture name, no new storage, the new picture on screen); a new size makes new storage;
// single- and two-channel planes sample as (r, 0, 0) and (r, g, 0); planes with a decoder's row
// stride show their pixels and none of the padding; planes shown from memory the texture does not
// own go up from there and are let go once uploaded.
#include <memory>
#include <vector>

#include "engine/gl/gl_resources.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture2d.h"
#include "gl_test_support.h"

using namespace engine;
using gltest::Near;
using gltest::Pixel;

namespace {

class TextureUpdate : public gltest::SceneTest {
  protected:
    // A 4 x 2 quad straight ahead showing texture with point sampling, so texel (i, j) of a
    // 4 x 2 texture fills the unit square whose centre is returned by Texel.
    std::shared_ptr<Material> Screen(std::shared_ptr<Texture2D> texture) {
        texture->filterMode = FilterMode::Point;
        auto m = Material::Create(BuiltinShaders::kUnlit);
        m->setMainTexture(std::move(texture));
        Mesh("Screen", engine::Mesh::Quad(4, 2), {0, 0, 6}, m);
        return m;
    }
    static Vec3 Texel(int i, int j) { return {-1.5f + static_cast<float>(i), -0.5f + j, 6}; }
};

TEST_F(TextureUpdate, SameSizeUpdateKeepsTheTextureAndShowsTheNewPicture) {
    auto tex = Texture2D::Create(4, 2, Color::red);
    Screen(tex);
    Frames(1);
    Draw();
    ASSERT_TRUE(Near(AtWorld(Texel(1, 1)), {255, 0, 0}, 3));
    gl::GlResources& gpu = renderer->resources();
    const GLuint name = gpu.Texture(tex);
    const gl::TextureStats before = gpu.textureStats();

    // A new frame of the same size: edited in place, then handed over by swap.
    std::vector<uint8_t> black(4 * 2 * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    tex->SetPixels(4, 2, std::move(black));
    tex->SetPixel(2, 0, Color::green);
    Draw();
    EXPECT_TRUE(Near(AtWorld(Texel(2, 0)), {0, 255, 0}, 3));
    EXPECT_TRUE(Near(AtWorld(Texel(1, 1)), {0, 0, 0}, 3));
    std::vector<uint8_t> white(4 * 2 * 4, 255);
    ASSERT_TRUE(tex->SwapPixels(4, 2, TextureFormat::RGBA8, white));
    Draw();
    EXPECT_TRUE(Near(AtWorld(Texel(2, 0)), {255, 255, 255}, 3));
    EXPECT_EQ(gpu.Texture(tex), name) << "the same texture";
    EXPECT_EQ(gpu.textureStats().allocations, before.allocations) << "no new storage";
    EXPECT_EQ(gpu.textureStats().updates, before.updates + 2);

    // A new size needs new storage.
    tex->Resize(8, 4, Color::blue);
    Draw();
    EXPECT_TRUE(Near(AtWorld(Texel(1, 1)), {0, 0, 255}, 3));
    EXPECT_EQ(gpu.textureStats().allocations, before.allocations + 1);
    EXPECT_EQ(gpu.textureStats().updates, before.updates + 2);
    // So does a new format at the same size.
    std::vector<uint8_t> grey(8 * 4, 128);
    ASSERT_TRUE(tex->SwapPixels(8, 4, TextureFormat::R8, grey));
    Draw();
    EXPECT_TRUE(Near(AtWorld(Texel(1, 1)), {128, 0, 0}, 3));
    EXPECT_EQ(gpu.textureStats().allocations, before.allocations + 2);

    // Drawing again without a change uploads nothing.
    Draw();
    EXPECT_EQ(gpu.textureStats().allocations, before.allocations + 2);
    EXPECT_EQ(gpu.textureStats().updates, before.updates + 2);
}

TEST_F(TextureUpdate, SingleAndTwoChannelPlanesSampleTheirChannels) {
    struct Case {
        const char* what;
        TextureFormat format;
        std::vector<uint8_t> texel;  // bytes of every texel
        Pixel want;
    };
    const Case cases[] = {
        {"R8", TextureFormat::R8, {200}, {200, 0, 0}},
        {"RG8", TextureFormat::RG8, {100, 220}, {100, 220, 0}},
        {"RGBA8", TextureFormat::RGBA8, {10, 20, 30, 255}, {10, 20, 30}},
    };
    auto tex = Texture2D::Create(1, 1);
    Screen(tex);
    Frames(1);
    for (const Case& c : cases) {
        std::vector<uint8_t> plane;
        for (int i = 0; i < 4 * 2; ++i) plane.insert(plane.end(), c.texel.begin(), c.texel.end());
        ASSERT_TRUE(tex->SwapPixels(4, 2, c.format, plane));
        Draw();
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(AtWorld(Texel(i, i % 2)), c.want, 2)) << c.what << " texel " << i;
    }
}

TEST_F(TextureUpdate, StridedPlanesShowTheirPixelsAndNotThePadding) {
    // Rows 16 bytes apart as a decoder aligns them; the padding is bright so it would show.
    struct Case {
        const char* what;
        TextureFormat format;
        int bpp;
    };
    const Case cases[] = {{"R8", TextureFormat::R8, 1}, {"RG8", TextureFormat::RG8, 2}};
    auto tex = Texture2D::Create(1, 1);
    Screen(tex);
    Frames(1);
    for (const Case& c : cases) {
        const int stride = 16;
        std::vector<uint8_t> plane(static_cast<size_t>(stride) * 2, 255);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < c.bpp; ++k)
                    plane[static_cast<size_t>(j * stride + i * c.bpp + k)] =
                        static_cast<uint8_t>(20 + 40 * i + 10 * j + k);
        // Twice: the first allocates, the second is the same-size update.
        for (int round = 0; round < 2; ++round) {
            std::vector<uint8_t> copy = plane;
            ASSERT_TRUE(tex->SwapPixels(4, 2, c.format, copy, stride));
            Draw();
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const int r = 20 + 40 * i + 10 * j;
                    const Pixel want{r, c.bpp == 2 ? r + 1 : 0, 0};
                    EXPECT_TRUE(Near(AtWorld(Texel(i, j)), want, 2))
                        << c.what << " round " << round << " texel " << i << ", " << j;
                }
            }
        }
    }
}

// A decoded picture: its bytes in an object of its own, rows 16 bytes apart, padding bright.
struct Frame {
    std::vector<uint8_t> bytes;
};
std::shared_ptr<Frame> MakeFrame(int base) {
    auto f = std::make_shared<Frame>();
    f->bytes.assign(16 * 2, 255);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            f->bytes[static_cast<size_t>(j * 16 + i)] =
                static_cast<uint8_t>(base + 40 * i + 10 * j);
    return f;
}

TEST_F(TextureUpdate, ExternalPlanesGoUpFromTheirMemoryAndAreLetGoAfterTheUpload) {
    auto tex = Texture2D::Create(1, 1);
    Screen(tex);
    Frames(1);
    gl::GlResources& gpu = renderer->resources();
    struct Case {
        const char* what;
        int base;
        int64_t allocations, updates;  // counted from before the first picture
    };
    const Case cases[] = {
        {"first picture: new storage", 20, 1, 0},
        {"next picture: into the same storage", 30, 1, 1},
        {"one more", 10, 1, 2},
    };
    const gl::TextureStats before = gpu.textureStats();
    for (const Case& c : cases) {
        auto frame = MakeFrame(c.base);
        std::weak_ptr<Frame> alive = frame;
        ASSERT_TRUE(
            tex->SetExternalPixels(4, 2, TextureFormat::R8, frame->bytes.data(), 16, frame));
        frame.reset();
        ASSERT_FALSE(alive.expired()) << c.what << ": held until the upload";
        Draw();
        EXPECT_TRUE(alive.expired()) << c.what << ": let go once uploaded";
        EXPECT_FALSE(tex->hasExternalPixels()) << c.what;
        // Drawn again from the GPU's copy: the picture stays and nothing goes up.
        Draw();
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(Near(AtWorld(Texel(i, j)), {c.base + 40 * i + 10 * j, 0, 0}, 2))
                    << c.what << " texel " << i << ", " << j;
        EXPECT_EQ(gpu.textureStats().allocations - before.allocations, c.allocations) << c.what;
        EXPECT_EQ(gpu.textureStats().updates - before.updates, c.updates) << c.what;
    }
}

TEST_F(TextureUpdate, ATextureGoneBeforeItsUploadLetsItsPictureGo) {
    auto tex = Texture2D::Create(1, 1);
    auto material = Screen(tex);
    Frames(1);
    Draw();
    gl::GlResources& gpu = renderer->resources();
    const size_t textures = gpu.textureCount();

    auto frame = MakeFrame(20);
    std::weak_ptr<Frame> alive = frame;
    ASSERT_TRUE(tex->SetExternalPixels(4, 2, TextureFormat::R8, frame->bytes.data(), 16, frame));
    frame.reset();
    // The screen loses its texture before the next frame draws it.
    material->setMainTexture(Texture2D::Create(1, 1, Color::green));
    tex.reset();
    EXPECT_TRUE(alive.expired()) << "the picture goes with its texture";
    Draw();
    EXPECT_TRUE(Near(AtWorld(Texel(1, 1)), {0, 255, 0}, 3));
    gpu.Purge();
    EXPECT_EQ(gpu.textureCount(), textures) << "the gone texture's copy dropped, the new one kept";
}

}  // namespace
