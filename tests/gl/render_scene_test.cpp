// The renderer on a test scene: coloured objects, lighting and emission, a faded sprite over an
// opaque quad, a thumbnail's frame, text in English and Chinese, a 2D button over the 3D view,
// the video sphere's YUV planes, and the stereo view's two eye images.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/vr/vr_display.h"
#include "gl_test_support.h"

using namespace engine;
using gltest::Near;
using gltest::Pixel;

namespace {

constexpr Pixel kBackground = gltest::SceneTest::kBackground;

class RenderScene : public gltest::SceneTest {
  protected:
    static std::shared_ptr<Material> Unlit(const Color& c) {
        auto m = Material::Create(Services::ShaderNames::kUnlit);
        m->setColor(c);
        return m;
    }
    TextMesh* Text(const std::string& text, Vec3 at) {
        GameObject* o = world->CreateObject("Text " + text);
        o->transform().setPosition(at);
        auto* t = o->AddComponent<TextMesh>();
        t->text = text;
        t->characterSize = 0.5f;
        t->anchor = TextAnchor::MiddleCenter;
        t->alignment = TextAlignment::Center;
        return t;
    }
};

TEST_F(RenderScene, ObjectsLightFadesFramesTextAndTheCanvasOnTop) {
    // Opaque unlit and lit cubes, and a black lit cube that only glows by emission.
    Mesh("Red", engine::Mesh::Cube(1), {-2.5f, 0, 6}, Unlit(Color::red));
    auto lit = Material::Create(BuiltinShaders::kStandard);
    lit->setColor(Color(0, 0.6f, 0, 1));
    lit->SetFloat("_Glossiness", 0);
    Mesh("Green", engine::Mesh::Cube(1), {2.5f, 0, 6}, lit);
    GameObject* sun = world->CreateObject("Sun");  // shines along +z, onto the faces we see
    sun->AddComponent<Light>()->intensity = 0.5f;
    auto glow = Material::Create(Services::ShaderNames::kStage);
    glow->setColor(Color::black);
    glow->SetFloat("_Glossiness", 0);
    glow->EnableKeyword("_EMISSION");
    glow->SetColor("_EmissionColor", Color(0, 0, 0.8f, 1));
    Mesh("Glow", engine::Mesh::Cube(1), {0, 0, 6}, glow);

    // A blue quad half covered by a white sprite at half alpha.
    Mesh("Blue", engine::Mesh::Quad(2, 1), {-2, 2.2f, 6}, Unlit(Color::blue));
    auto white = Texture2D::Create(8, 8, Color::white);
    GameObject* spriteObj = world->CreateObject("Faded");
    spriteObj->transform().setPosition({-1.2f, 2.2f, 5.5f});
    auto* sprite = spriteObj->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(white, {}, {0.5f, 0.5f}, 8);  // 1 x 1 world unit
    sprite->color = Color(1, 1, 1, 0.5f);

    // A thumbnail: a magenta picture inside a yellow frame, with the "new" mark.
    auto thumb = Material::Create(Services::ShaderNames::kThumbnail);
    thumb->setMainTexture(Texture2D::Create(4, 4, Color::magenta));
    thumb->SetColor("_FrameColor", Color(1, 1, 0, 1));
    thumb->SetFloat("_FrameWidth", 0.1f);
    thumb->SetFloat("_NewFlag", 1);
    Mesh("Thumb", engine::Mesh::Quad(2, 2), {2.5f, -2, 6}, thumb);

    Text("Hello", {-2.5f, -2.2f, 6});
    Text("中文字", {2.5f, 2.2f, 6});

    // A 2D button over the glowing cube.
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = world->CreateObject("Button", &canvas->transform());
    auto* rt = button->AddComponent<RectTransform>();
    rt->sizeDelta = {40, 30};  // centred on the screen
    button->AddComponent<Image>()->color = Color(1, 0.5f, 0, 1);

    Frames(1);
    Draw();

    EXPECT_TRUE(Near(At(5, 5), kBackground));
    EXPECT_TRUE(Near(AtWorld({-2.5f, 0, 5.5f}), {255, 0, 0}));
    // Ambient 0.2 plus the light's 0.5, times 0.6 green.
    EXPECT_TRUE(Near(AtWorld({2.5f, 0, 5.5f}), {0, 107, 0}, 8));
    // The button covers the glowing cube's centre; beside the button the cube glows blue.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {255, 128, 0}, 3));
    EXPECT_TRUE(Near(AtWorld({0.4f, 0.4f, 5.5f}), {0, 0, 204}, 8));

    // Half white over blue where the sprite covers the quad; plain blue where it does not.
    EXPECT_TRUE(Near(AtWorld({-1.3f, 2.2f, 5.5f}), {128, 128, 255}, 8));
    EXPECT_TRUE(Near(AtWorld({-2.7f, 2.2f, 6}), {0, 0, 255}, 3));
    // And half white over the background beyond the quad's right edge.
    EXPECT_TRUE(
        Near(AtWorld({-0.8f, 2.2f, 5.5f}),
             {(255 + kBackground.r) / 2, (255 + kBackground.g) / 2, (255 + kBackground.b) / 2}, 8));

    // The thumbnail: frame colour around, picture inside, the mark in the upper right corner.
    EXPECT_TRUE(Near(AtWorld({2.5f - 0.95f, -2, 6}), {255, 255, 0}, 3));
    EXPECT_TRUE(Near(AtWorld({2.5f, -2 - 0.95f, 6}), {255, 255, 0}, 3));
    EXPECT_TRUE(Near(AtWorld({2.5f, -2, 6}), {255, 0, 255}, 3));
    Pixel mark = AtWorld({2.5f + 0.9f, -2 + 0.9f, 6});
    EXPECT_FALSE(Near(mark, {255, 255, 0}, 20)) << "the new mark is missing";
    EXPECT_FALSE(Near(mark, {255, 0, 255}, 20)) << "the new mark is missing";

    // Glyphs in both scripts: some, but not all, pixels of the text's box are lit.
    for (Vec3 at : {Vec3(-2.5f, -2.2f, 6), Vec3(2.5f, 2.2f, 6)}) {
        int lit = CountDifferent(ToPixel(at), 50, 15, kBackground, 60);
        EXPECT_GT(lit, 150) << "no glyphs at " << at.x << ", " << at.y;
        EXPECT_LT(lit, 101 * 31 * 3 / 4) << "a solid block instead of glyphs";
    }
    EXPECT_GE(renderer->fonts().fontCount(), 2u) << "Latin and Chinese fonts";
}

// Opaque draws go near to far by the far side of their boxes (a floor under the camera and a sky
// round it come after what stands in them); the depth test still shows each where it is nearest.
TEST_F(RenderScene, OpaqueFloorSkyAndABoxEachShowWhereNearest) {
    struct Case {
        const char* what;
        int skyQueue;
    };
    const Case cases[] = {
        {"sky first, in the background queue", Material::kQueueBackground},
        {"sky after the opaque set", Material::kQueueGeometry + 400},
        {"sky in the geometry queue", Material::kQueueGeometry},
    };
    auto sky = Unlit(Color::blue);
    Mesh("Sky", engine::Mesh::Sphere(20, 32, 16, true), {0, 0, 0}, sky);
    Mesh("Floor", engine::Mesh::Plane(40, 40, 4), {0, -1, 0}, Unlit(Color::green));
    Mesh("Box", engine::Mesh::Cube(1), {0, -0.5f, 6}, Unlit(Color::red));
    for (const Case& c : cases) {
        sky->renderQueue = c.skyQueue;
        Frames(1);
        Draw();
        EXPECT_TRUE(Near(AtWorld({0, -0.5f, 5.5f}), {255, 0, 0}, 3)) << c.what << ": the box";
        EXPECT_TRUE(Near(AtWorld({2.5f, -1, 5}), {0, 255, 0}, 3)) << c.what << ": the floor";
        EXPECT_TRUE(Near(AtWorld({0, 3, 10}), {0, 0, 255}, 3)) << c.what << ": the sky";
        EXPECT_TRUE(Near(AtWorld({0, 0.2f, 6}), {0, 0, 255}, 3)) << c.what << ": over the box";
    }
}

TEST_F(RenderScene, MaterialAlphaFadesAndAFadedCanvasGroupFadesItsImages) {
    Mesh("Blue", engine::Mesh::Quad(4, 4), {0, 0, 8}, Unlit(Color::blue));
    auto faded = Unlit(Color::red);
    faded->SetFloat("_Alpha", 0.25f);  // still on the geometry queue: fading alone makes it blend
    Mesh("Faded", engine::Mesh::Quad(1, 1), {0, 0, 6}, faded);

    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* img = world->CreateObject("Image", &canvas->transform());
    auto* rt = img->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {50, 50};
    rt->sizeDelta = {40, 40};
    img->AddComponent<Image>()->color = Color::white;
    Frames(1);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 6}), {64, 0, 191}, 6));
    EXPECT_TRUE(
        Near(At(50, kHeight - 50),
             {(255 + kBackground.r) / 2, (255 + kBackground.g) / 2, (255 + kBackground.b) / 2}, 6));
}

// A flat picture's planes as a decoder delivers them (BT.709 limited range), single-channel, rows
// padded to a 32-byte stride with bright bytes that must not show.
int StrideOf(int width, int bpp) {
    return (width * bpp + 31) / 32 * 32 + 32;
}
std::vector<uint8_t> Plane(int width, int height, std::initializer_list<uint8_t> texel) {
    const int bpp = static_cast<int>(texel.size());
    const int stride = StrideOf(width, bpp);
    std::vector<uint8_t> plane(static_cast<size_t>(stride) * height, 255);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            std::copy(texel.begin(), texel.end(),
                      plane.begin() + static_cast<ptrdiff_t>(j * stride + i * bpp));
    return plane;
}

TEST_F(RenderScene, VideoSphereConvertsYuvPlanesSeenFromInside) {
    struct Case {
        const char* what;
        uint8_t y, u, v;
        Pixel want;
    };
    const Case colours[] = {
        {"red", 63, 102, 240, {255, 0, 0}},
        {"green", 173, 42, 26, {0, 255, 0}},
        {"blue", 32, 240, 118, {0, 0, 255}},
        {"mid grey", 126, 128, 128, {128, 128, 128}},
    };
    auto mat = Material::Create(Services::ShaderNames::kVideoSphere);
    MeshRenderer* sphere = Mesh("Sphere", engine::Mesh::Sphere(20, 32, 16, true), {0, 0, 0}, mat);
    auto y = Texture2D::Create(1, 1), u = Texture2D::Create(1, 1), v = Texture2D::Create(1, 1),
         uv = Texture2D::Create(1, 1);
    Frames(1);
    const int W = 64, H = 32;  // luma; chroma is half of it each way
    for (bool interleaved : {false, true}) {
        for (const Case& c : colours) {
            std::vector<uint8_t> py = Plane(W, H, {c.y});
            ASSERT_TRUE(y->SwapPixels(W, H, TextureFormat::R8, py, StrideOf(W, 1)));
            mat->SetTexture("_TexY", y);
            if (interleaved) {
                std::vector<uint8_t> puv = Plane(W / 2, H / 2, {c.u, c.v});
                ASSERT_TRUE(
                    uv->SwapPixels(W / 2, H / 2, TextureFormat::RG8, puv, StrideOf(W / 2, 2)));
                mat->SetTexture("_TexUV", uv);
            } else {
                std::vector<uint8_t> pu = Plane(W / 2, H / 2, {c.u});
                std::vector<uint8_t> pv = Plane(W / 2, H / 2, {c.v});
                ASSERT_TRUE(u->SwapPixels(W / 2, H / 2, TextureFormat::R8, pu, StrideOf(W / 2, 1)));
                ASSERT_TRUE(v->SwapPixels(W / 2, H / 2, TextureFormat::R8, pv, StrideOf(W / 2, 1)));
                mat->SetTexture("_TexU", u);
                mat->SetTexture("_TexV", v);
            }
            Draw();
            // The whole view is the picture's colour: no padding byte shows anywhere.
            EXPECT_EQ(CountDifferent({kWidth / 2.0f, kHeight / 2.0f}, kWidth / 2 - 1,
                                     kHeight / 2 - 1, c.want, 8),
                      0)
                << c.what << (interleaved ? " from Y + UV" : " from Y, U, V") << ": centre "
                << At(kWidth / 2, kHeight / 2).r << ", " << At(kWidth / 2, kHeight / 2).g << ", "
                << At(kWidth / 2, kHeight / 2).b;
        }
    }

    // "_Mask" 0 shows the sphere's colour without the picture.
    mat->SetFloat("_Mask", 0);
    mat->setColor(Color(0, 1, 0, 1));
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 255, 0}, 3));

    // Without planes the sphere shows "_MainTex".
    auto plain = Material::Create(Services::ShaderNames::kVideoSphere);
    plain->setMainTexture(Texture2D::Create(4, 4, Color::magenta));
    sphere->setSharedMaterial(plain);
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {255, 0, 255}, 3));
}

TEST_F(RenderScene, StereoShowsTwoEyeImagesInsideTheLenses) {
    Mesh("White", engine::Mesh::Cube(1), {0, 0, 4}, Unlit(Color::white));
    Frames(1);
    RenderOutput out;
    out.stereo = true;
    out.eyeTextureScale = 1;
    Draw(out);
    EXPECT_EQ(renderer->stats().eyes, 2);

    // Each lens centre sees the cube straight ahead.
    const ViewerParams& v = out.viewer;
    float lensLeft = (v.screenWidth * 0.5f - v.interLensDistance * 0.5f) / v.screenWidth * kWidth;
    float lensRight = (v.screenWidth * 0.5f + v.interLensDistance * 0.5f) / v.screenWidth * kWidth;
    EXPECT_TRUE(Near(At(static_cast<int>(lensLeft), kHeight / 2), {255, 255, 255}, 3));
    EXPECT_TRUE(Near(At(static_cast<int>(lensRight), kHeight / 2), {255, 255, 255}, 3));
    // Between the two images: the background; in the corners: black, outside the lenses.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), kBackground, 3));
    EXPECT_TRUE(Near(At(2, 2), {0, 0, 0}, 1));
    EXPECT_TRUE(Near(At(kWidth - 3, kHeight - 3), {0, 0, 0}, 1));

    // The mono view has the cube once, in the middle.
    Draw();
    EXPECT_EQ(renderer->stats().eyes, 1);
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {255, 255, 255}, 3));
    EXPECT_TRUE(Near(At(static_cast<int>(lensLeft) - 60, kHeight / 2), kBackground, 3));
}

// Inside each lens the eye image reaches exactly as far as the lens bends the screen's rays
// into it; outside stays black. Worked out here from the viewer of the docs' table (k1 0.34,
// k2 0.55, 0.064 m between the lenses, 0.039 m from screen to lens, 60 degrees each side, a
// 0.110 x 0.062 m screen) for every pixel of a white world: only pixels next to the edge may
// differ.
TEST_F(RenderScene, StereoLensesShowTheEyeImageExactlyAsFarAsTheLensReaches) {
    camera->backgroundColor = Color::white;
    Frames(1);
    RenderOutput out;
    out.stereo = true;
    out.eyeTextureScale = 1;
    Draw(out);
    const float k1 = 0.34f, k2 = 0.55f, s2l = 0.039f, w = 0.110f, h = 0.062f, ipd = 0.064f;
    auto bend = [&](float metres) {
        const float t = metres / s2l;
        return t * (1 + k1 * t * t + k2 * t * t * t * t);
    };
    const float limit = std::tan(60.0f * 3.14159265f / 180.0f);
    const float lensX = w * 0.5f - ipd * 0.5f;  // left lens, from the screen's left edge
    const float tanMinX = std::max(bend(-lensX), -limit);
    const float tanMaxX = std::min(bend(w * 0.5f - lensX), limit);
    const float tanY = std::min(bend(h * 0.5f), limit);
    int wrong = 0, white = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            // The pixel's centre, from the lower left, relative to the left lens.
            const float mx = (static_cast<float>(x) + 0.5f) * w / kWidth - lensX;
            const float my = (static_cast<float>(kHeight - 1 - y) + 0.5f) * h / kHeight - h * 0.5f;
            auto seen = [&](float dx, float dy) {
                const float tx = (mx + dx) / s2l, ty = (my + dy) / s2l;
                const float r2 = tx * tx + ty * ty;
                const float f = 1 + k1 * r2 + k2 * r2 * r2;
                return tx * f >= tanMinX && tx * f <= tanMaxX && std::fabs(ty * f) <= tanY;
            };
            const bool inside = seen(0, 0);
            // Pixels whose neighbours fall on the other side are the edge.
            const float px = w / kWidth, py = h / kHeight;
            const bool edge = seen(px, 0) != inside || seen(-px, 0) != inside ||
                              seen(0, py) != inside || seen(0, -py) != inside;
            if (edge) continue;
            const Pixel got = At(x, y);
            const bool isWhite = Near(got, {255, 255, 255}, 8);
            const bool isBlack = Near(got, {0, 0, 0}, 8);
            white += isWhite ? 1 : 0;
            if (inside ? !isWhite : !isBlack) ++wrong;
        }
    }
    EXPECT_GT(white, kWidth * kHeight / 8) << "the eye image is there";
    EXPECT_EQ(wrong, 0);
}

}  // namespace
