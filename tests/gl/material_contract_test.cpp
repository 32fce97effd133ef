// The material properties the application drives, each seen in the picture: sprite-sheet cells
// through "_MainTex" offset and scale, the progress ring's "_Progress", the dome's "_SubAlpha",
// the gaze button's "_Overlay" and "_Checked", "_Alpha" and "_Color" fades on every shader, and
// the 2D images' fill amount, raw image colour and material.
#include <memory>
#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "gl_test_support.h"

using namespace engine;
using gltest::Near;
using gltest::Pixel;

namespace {

constexpr Pixel kBackground = gltest::SceneTest::kBackground;
constexpr Pixel kBlue{0, 0, 255};

// Expected result of ordinary alpha blending, worked directly on the 0..255 values and rounded.
// White at 0.2 over blue gives (51, 51, 255), and white at 0.5 gives (128, 128, 255).
Pixel Over(Pixel top, float alpha, Pixel below) {
    auto mix = [&](int a, int b) { return static_cast<int>(a * alpha + b * (1 - alpha) + 0.5f); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b)};
}

// Tests here set a property, draw, and compare a few sampled pixels with a colour worked out by
// hand or by Over. Meshes under test sit at z = 6, in front of the wall.
class MaterialContract : public gltest::SceneTest {
  protected:
    // An opaque blue wall far behind everything, so blending shows against a known colour.
    void BlueWall() {
        auto m = Material::Create(Services::ShaderNames::kUnlit);
        m->setColor(Color::blue);
        Mesh("Wall", engine::Mesh::Quad(40, 40), {0, 0, 12}, m);
    }
    RectTransform* UiElement(GameObject* canvas, Vec2 lowerLeft, Vec2 size) {
        GameObject* o = world->CreateObject("Element", &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // Anchors and pivot all at the lower left make the position the element's lower-left
        // corner and sizeDelta its full size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = lowerLeft;
        rt->sizeDelta = size;
        return rt;
    }
    // Pixel of the canvas point (lower-left origin).
    Pixel AtCanvas(float x, float y) const {
        // Takes one canvas unit as one pixel and turns the row over: canvas y = 100 is row 480 - 1
        // - 100 = 379.
        return At(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    }
};

// A 2 x 2 sheet: red lower left, green lower right, blue upper left, white upper right.
std::shared_ptr<Texture2D> Sheet() {
    auto t = Texture2D::Create(2, 2);
    t->SetPixel(0, 0, Color::red);
    t->SetPixel(1, 0, Color::green);
    t->SetPixel(0, 1, Color::blue);
    t->SetPixel(1, 1, Color::white);
    // Smooth filtering would mix neighbouring cells of so small a sheet, and no sample would be a
    // pure colour.
    t->filterMode = FilterMode::Point;
    t->Apply();
    return t;
}

TEST_F(MaterialContract, MainTexOffsetAndScaleShowOneCellOfASheet) {
    struct Case {
        Vec2 offset;
        Pixel want;
    };
    // With a scale of 0.5 the quad spans half the sheet each way. Offset (0.5, 0) therefore covers
    // u 0.5..1 and v 0..0.5, the green cell.
    const std::vector<Case> cases = {
        {{0, 0}, {255, 0, 0}},
        {{0.5f, 0}, {0, 255, 0}},
        {{0, 0.5f}, {0, 0, 255}},
        {{0.5f, 0.5f}, {255, 255, 255}},
    };
    auto m = Material::Create(Services::ShaderNames::kUnlit);
    m->setMainTexture(Sheet());
    m->SetTextureScale("_MainTex", {0.5f, 0.5f});
    Mesh("Sheet", engine::Mesh::Quad(2, 2), {0, 0, 6}, m);
    for (const Case& c : cases) {
        // The one material is changed in place between draws, so this also shows that a new offset
        // reaches a mesh that has already been drawn.
        m->SetTextureOffset("_MainTex", c.offset);
        Frames(1);
        Draw();
        // The whole quad shows the one cell, corners included.
        for (Vec3 at : {Vec3(0, 0, 6), Vec3(-0.8f, -0.8f, 6), Vec3(0.8f, 0.8f, 6)})
            EXPECT_TRUE(Near(AtWorld(at), c.want, 3))
                << "offset " << c.offset.x << ", " << c.offset.y << " at " << at.x << ", " << at.y;
    }
}

TEST_F(MaterialContract, ProgressFillsTheRingClockwiseFromTheTop) {
    BlueWall();
    auto m = Material::Create(Services::ShaderNames::kProgressRing);
    m->setColor(Color::red);
    Mesh("Ring", engine::Mesh::Ring(1, 2), {0, 0, 6}, m);
    // Points in the middle of the ring at clock positions: 1:30 (45 degrees), 4:30, 7:30, 10:30.
    const float r = 1.5f * 0.7071f;
    // Listed clockwise, so that the index is the quarter number the fill loop compares with
    // c.filled.
    const std::vector<Vec3> at = {{r, r, 6}, {r, -r, 6}, {-r, -r, 6}, {-r, r, 6}};
    const Pixel back = Over({255, 255, 255}, 0.2f, kBlue);  // the faint rest, over the wall
    struct Case {
        float progress;
        int filled;  // quarters from the top
    };
    // Samples sit at 45, 135, 225 and 315 degrees, away from the fill edge in each case. A
    // progress of 0.6 reaches 216 degrees, so it passes the first two and stops short of the
    // third.
    for (Case c : {Case{0, 0}, Case{0.25f, 1}, Case{0.6f, 2}, Case{1, 4}}) {
        m->SetFloat("_Progress", c.progress);
        Frames(1);
        Draw();
        for (int q = 0; q < 4; ++q) {
            Pixel want = q < c.filled ? Pixel{255, 0, 0} : back;
            EXPECT_TRUE(Near(AtWorld(at[static_cast<size_t>(q)]), want, 8))
                << "progress " << c.progress << ", quarter " << q;
        }
    }
}

TEST_F(MaterialContract, SubAlphaFadesTheDome) {
    BlueWall();
    auto m = Material::Create(Services::ShaderNames::kDome);
    m->setColor(Color::white);
    Mesh("Dome", engine::Mesh::Quad(4, 4), {0, 0, 6}, m);
    // Runs from solid white, through (128, 128, 255), to the bare wall: at 0 the dome must leave
    // no trace.
    for (float sub : {1.0f, 0.5f, 0.0f}) {
        m->SetFloat("_SubAlpha", sub);
        Frames(1);
        Draw();
        EXPECT_TRUE(Near(AtWorld({0, 0, 6}), Over({255, 255, 255}, sub, kBlue), 6))
            << "_SubAlpha " << sub;
    }
}

TEST_F(MaterialContract, GazeButtonOverlayBrightensAndCheckedTints) {
    auto m = Material::Create(Services::ShaderNames::kGazeButton);
    m->setColor(Color(0.5f, 0.5f, 0.5f, 1));
    m->SetColor("_CheckedColor", Color(0, 1, 0, 1));
    Mesh("Button", engine::Mesh::Quad(2, 2), {0, 0, 6}, m);
    Frames(1);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 6}), {128, 128, 128}, 3));
    m->SetFloat("_Overlay", 0.2f);
    Draw();
    // The overlay is added, not blended towards white: (0.5 + 0.2) * 255 is about 179, where a
    // blend would give 0.6 * 255 = 153.
    EXPECT_TRUE(Near(AtWorld({0, 0, 6}), {179, 179, 179}, 4));
    // Cleared first, so that the tint is judged without the overlay's brightening.
    m->SetFloat("_Overlay", 0);
    m->SetFloat("_Checked", 1);
    Draw();
    Pixel checked = AtWorld({0, 0, 6});
    // Grey has equal channels, so a clear lead of green over red shows the tint without fixing its
    // exact strength.
    EXPECT_GT(checked.g, checked.r + 40) << "the check tint is missing";
}

// "_Alpha" and the "_Color" alpha fade every shader the application uses on 3D objects.
TEST_F(MaterialContract, AlphaAndColourAlphaFadeEveryShader) {
    BlueWall();
    const std::vector<const char*> shaders = {
        Services::ShaderNames::kUnlit,      BuiltinShaders::kSprite,
        Services::ShaderNames::kGazeButton, Services::ShaderNames::kThumbnail,
        Services::ShaderNames::kDome,       Services::ShaderNames::kVideoSphere,
        BuiltinShaders::kStandard,          Services::ShaderNames::kStage,
    };
    for (const char* shader : shaders) {
        // Each way gets a fresh material with the other alpha left alone. Were both set to 0.5 and
        // multiplied, the result would be 0.25 and would match neither expectation.
        for (bool viaColor : {false, true}) {
            auto m = Material::Create(shader);
            // Going through std::string compares the text of the names; comparing two char
            // pointers would compare addresses.
            bool lit = std::string(shader) == BuiltinShaders::kStandard ||
                       std::string(shader) == Services::ShaderNames::kStage;
            // Lit surfaces: black, glowing white, so the light does not change the colour.
            Color base = lit ? Color::black : Color::white;
            if (lit) {
                m->SetFloat("_Glossiness", 0);
                m->EnableKeyword("_EMISSION");
                m->SetColor("_EmissionColor", Color::white);
            }
            // With frame and picture both white, the expected colour is the same wherever the
            // sample falls on the thumbnail.
            if (std::string(shader) == Services::ShaderNames::kThumbnail)
                m->SetColor("_FrameColor", Color::white);
            if (viaColor) {
                m->setColor(base.WithAlpha(0.5f));
            } else {
                m->setColor(base);
                m->SetFloat("_Alpha", 0.5f);
            }
            MeshRenderer* r = Mesh("Faded", engine::Mesh::Quad(2, 2), {0, 0, 6}, m);
            Frames(1);
            Draw();
            EXPECT_TRUE(Near(AtWorld({0, 0, 6}), Over({255, 255, 255}, 0.5f, kBlue), 8))
                << shader << (viaColor ? " with _Color alpha" : " with _Alpha");
            // The next quad takes the same place. If this one stayed, two half-transparent layers
            // would add up to about (191, 191, 255) instead of (128, 128, 255).
            world->DestroyImmediate(&r->gameObject());
        }
    }
}

TEST_F(MaterialContract, TextMeshColourAlphaFadesItsGlyphs) {
    GameObject* o = world->CreateObject("Text");
    o->transform().setPosition({0, 0, 6});
    auto* t = o->AddComponent<TextMesh>();
    t->text = "中文 Text";
    t->characterSize = 0.5f;
    t->anchor = TextAnchor::MiddleCenter;
    t->alignment = TextAlignment::Center;
    Frames(1);
    Draw();
    // The wide tolerance counts only pixels that clearly stand out from the background, among the
    // 161 x 31 around the text's centre.
    int shown = CountDifferent(ToPixel({0, 0, 6}), 80, 15, kBackground, 60);
    EXPECT_GT(shown, 150);
    t->color = Color(1, 1, 1, 0);
    Draw();
    // The tight tolerance and the zero count make even a faint remnant of a glyph fail.
    EXPECT_EQ(CountDifferent(ToPixel({0, 0, 6}), 80, 15, kBackground, 3), 0);
}

TEST_F(MaterialContract, FilledImagesShowTheirFillAmount) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    struct Case {
        FillMethod method;
        float amount;
        std::vector<std::pair<Vec2, bool>> points;  // within the 100 x 100 image: filled?
    };
    // Horizontal fills from the left, vertical from the bottom, and radial clockwise from the top,
    // so a quarter covers only the upper right. Amounts 0 and 1 check that the radial fill is
    // quite empty and quite full.
    const std::vector<Case> cases = {
        {FillMethod::Horizontal, 0.5f, {{{25, 50}, true}, {{75, 50}, false}}},
        {FillMethod::Vertical, 0.3f, {{{50, 15}, true}, {{50, 45}, false}}},
        {FillMethod::Radial360,
         0.25f,
         {{{75, 75}, true}, {{75, 25}, false}, {{25, 25}, false}, {{25, 75}, false}}},
        {FillMethod::Radial360, 0.0f, {{{75, 75}, false}}},
        {FillMethod::Radial360, 1.0f, {{{25, 75}, true}, {{25, 25}, true}}},
    };
    RectTransform* rt = UiElement(canvas, {100, 100}, {100, 100});
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = Color::red;
    // No sprite is set, so the fill has to work on a plain coloured rectangle.
    img->type = ImageType::Filled;
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->setFillAmount(c.amount);
        Frames(1);
        Draw();
        for (const auto& [p, filled] : c.points) {
            // Nothing lies behind the image, so an unfilled point must show the camera's
            // background.
            EXPECT_TRUE(
                Near(AtCanvas(100 + p.x, 100 + p.y), filled ? Pixel{255, 0, 0} : kBackground, 3))
                << "method " << static_cast<int>(c.method) << " amount " << c.amount << " at "
                << p.x << ", " << p.y;
        }
    }
}

TEST_F(MaterialContract, RawImageTakesColourAlphaAndMaterial) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* plain = UiElement(canvas, {50, 50}, {100, 100})->gameObject().AddComponent<RawImage>();
    plain->texture = Texture2D::Create(4, 4, Color::white);
    // The tint multiplies the white texture, and its alpha blends over the background: about (13,
    // 153, 39) at the image's centre.
    plain->color = Color(0, 1, 0, 0.5f);

    // A thumbnail button: the raw image's texture inside the material's frame.
    auto* thumb = UiElement(canvas, {300, 50}, {100, 100})->gameObject().AddComponent<RawImage>();
    thumb->texture = Texture2D::Create(4, 4, Color::magenta);
    auto frame = Material::Create(Services::ShaderNames::kThumbnail);
    frame->SetColor("_FrameColor", Color(1, 1, 0, 1));
    frame->SetFloat("_FrameWidth", 0.1f);
    thumb->material = frame;
    Frames(1);
    Draw();
    EXPECT_TRUE(Near(AtCanvas(100, 100), Over({0, 255, 0}, 0.5f, kBackground), 4));
    EXPECT_TRUE(Near(AtCanvas(350, 100), {255, 0, 255}, 3));
    // The image starts at x = 300, so this point is 0.03 of the way across, within the frame width
    // of 0.1; the sample at 350 is the centre and shows the texture.
    EXPECT_TRUE(Near(AtCanvas(303, 100), {255, 255, 0}, 3));
}

// A gaze button on a sprite without a material sets "_Overlay" and "_Alpha" through its own
// material copy; the sprite must keep drawing unlit.
TEST_F(MaterialContract, ASpritesFirstOwnMaterialKeepsItUnlit) {
    GameObject* o = world->CreateObject("SpriteButton");
    o->transform().setPosition({0, 0, 6});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(Texture2D::Create(8, 8, Color::white), {}, {0.5f, 0.5f}, 4);
    Frames(1);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 6}), {255, 255, 255}, 3));
    // Both values are neutral, so the picture may not change. A copy made with a lit shader would
    // show up as a dark sprite, because the scene has only its dim ambient light.
    sr->material()->SetFloat("_Overlay", 0);
    sr->material()->SetFloat("_Alpha", 1);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 6}), {255, 255, 255}, 3));
}

}  // namespace
