// Draws that cannot change a pixel are not made: fully faded (by "_Alpha", the colour's alpha, a
// sprite's tint or a look's own fade), collapsed to zero size, out of view, or behind an opaque
// quad over the whole view (the camera rig's filter faded to black). Each case also checks the
// picture, so a skipped draw never takes away something that would have shown.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/vr/vr_display.h"
#include "gl_test_support.h"
#include "glm/gtc/quaternion.hpp"

using namespace engine;
using gltest::Near;
using gltest::Pixel;

namespace {

constexpr Pixel kBackground = gltest::SceneTest::kBackground;

class DrawSkipping : public gltest::SceneTest {
  public:
    // The table's builders reach these through the fixture.
    using gltest::SceneTest::camera;
    using gltest::SceneTest::Mesh;
    using sctest::WorldTest::world;

    std::shared_ptr<Material> Unlit(const Color& c) {
        auto m = Material::Create(Services::ShaderNames::kUnlit);
        m->setColor(c);
        return m;
    }
    // The rig's filter: a quad over the whole view just ahead of the camera, drawn last.
    MeshRenderer* Filter(const Color& c, float at = 1.0f) {
        auto m = Unlit(c);
        m->renderQueue = Material::kQueueOverlay;
        return Mesh("Filter", engine::Mesh::Quad(4, 4), {0, 0, at}, m);
    }
    int Drawn() const { return renderer->stats().drawCalls; }
    int Skipped() const { return renderer->stats().skipped; }
};

TEST_F(DrawSkipping, InvisibleRenderersAreNotDrawn) {
    struct Case {
        const char* what;
        std::function<GameObject*(DrawSkipping&)> build;
        int drawn;
        Vec3 look;  // a world point whose pixel tells
        Pixel want;
    };
    const std::vector<Case> cases = {
        {"_Alpha 0",
         [](DrawSkipping& t) -> GameObject* {
             auto m = t.Unlit(Color::red);
             m->SetFloat("_Alpha", 0);
             return &t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 6}, m)->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        {"colour alpha 0",
         [](DrawSkipping& t) -> GameObject* {
             return &t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 6}, t.Unlit(Color(1, 0, 0, 0)))
                         ->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        {"sprite tint alpha 0",
         [](DrawSkipping& t) -> GameObject* {
             GameObject* o = t.world->CreateObject("Sprite");
             o->transform().setPosition({0, 0, 6});
             auto* sr = o->AddComponent<SpriteRenderer>();
             sr->sprite =
                 Sprite::Create(Texture2D::Create(8, 8, Color::white), {}, {0.5f, 0.5f}, 8);
             sr->color = Color(1, 1, 1, 0);
             return o;
         },
         0,
         {0, 0, 6},
         kBackground},
        {"dome faded by _SubAlpha",
         [](DrawSkipping& t) -> GameObject* {
             auto m = Material::Create(Services::ShaderNames::kDome);
             m->SetFloat("_SubAlpha", 0);
             return &t.Mesh("Dome", engine::Mesh::Quad(2, 2), {0, 0, 6}, m)->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        {"zero scale",
         [](DrawSkipping& t) -> GameObject* {
             auto* r = t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 6}, t.Unlit(Color::red));
             r->transform().setLocalScale({0, 0, 1});  // a line: no area left
             return &r->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        {"behind the camera",
         [](DrawSkipping& t) -> GameObject* {
             return &t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, -6}, t.Unlit(Color::red))
                         ->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        {"far to the side",
         [](DrawSkipping& t) -> GameObject* {
             return &t.Mesh("Cube", engine::Mesh::Cube(1), {40, 0, 6}, t.Unlit(Color::red))
                         ->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        {"beyond the far plane",
         [](DrawSkipping& t) -> GameObject* {
             t.camera->farClipPlane = 50;
             return &t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 80}, t.Unlit(Color::red))
                         ->gameObject();
         },
         0,
         {0, 0, 6},
         kBackground},
        // Kept: they show.
        {"faint but not zero",
         [](DrawSkipping& t) -> GameObject* {
             return &t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 6}, t.Unlit(Color(1, 0, 0, 0.5f)))
                         ->gameObject();
         },
         1,
         {0, 0, 6},
         {(255 + kBackground.r) / 2, kBackground.g / 2, kBackground.b / 2}},
        {"a flat quad (zero depth)",
         [](DrawSkipping& t) -> GameObject* {
             return &t.Mesh("Quad", engine::Mesh::Quad(1, 1), {0, 0, 6}, t.Unlit(Color::red))
                         ->gameObject();
         },
         1,
         {0, 0, 6},
         {255, 0, 0}},
        {"only its edge in view",
         [](DrawSkipping& t) -> GameObject* {
             // Centre just outside the right edge of the view at 6 m (half width 4.6 m).
             return &t.Mesh("Cube", engine::Mesh::Cube(2), {5.2f, 0, 6}, t.Unlit(Color::red))
                         ->gameObject();
         },
         1,
         {4.55f, 0, 6},
         {255, 0, 0}},
        {"the sphere around the camera",
         [](DrawSkipping& t) -> GameObject* {
             return &t.Mesh("Sphere", engine::Mesh::Sphere(20, 32, 16, true), {0, 0, 0},
                            t.Unlit(Color::green))
                         ->gameObject();
         },
         1,
         {0, 0, 6},
         {0, 255, 0}},
    };
    for (const Case& c : cases) {
        GameObject* made = c.build(*this);
        Frames(1);
        Draw();
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
        EXPECT_EQ(Skipped(), 1 - c.drawn) << c.what;
        EXPECT_TRUE(Near(AtWorld(c.look), c.want, 4)) << c.what;
        world->DestroyImmediate(made);
        camera->farClipPlane = 1000;
        Frames(1);
    }
}

TEST_F(DrawSkipping, AnOpaqueQuadOverTheWholeViewHidesWhatLiesBehindIt) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer& filter)> setUp;
        int drawn;
        Pixel centre;  // where the cube 6 m ahead would show
    };
    const std::vector<Case> cases = {
        {"opaque", [](MeshRenderer&) {}, 1, {0, 0, 0}},
        {"half faded",
         [](MeshRenderer& f) { f.sharedMaterial()->setColor(Color(0, 0, 0, 0.5f)); },
         2,
         {128, 0, 0}},
        {"with a picture (it could have see-through texels)",
         [](MeshRenderer& f) {
             f.sharedMaterial()->setMainTexture(Texture2D::Create(2, 2, Color::white));
         },
         2,
         {0, 0, 0}},
        {"smaller than the view",
         [](MeshRenderer& f) {
             f.transform().setLocalScale({0.2f, 0.2f, 1});
         },
         2,
         {0, 0, 0}},
        {"turned away (its back face is culled)",
         [](MeshRenderer& f) { f.transform().setRotation(Quat(Vec3(0, glm::radians(180.0f), 0))); },
         2,
         {255, 0, 0}},
        {"partly behind the camera",
         [](MeshRenderer& f) { f.transform().setRotation(Quat(Vec3(0, glm::radians(80.0f), 0))); },
         2,
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        MeshRenderer* cube = Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 6}, Unlit(Color::red));
        MeshRenderer* filter = Filter(Color::black);
        c.setUp(*filter);
        Frames(1);
        Draw();
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
        EXPECT_EQ(Skipped(), 2 - c.drawn) << c.what;
        EXPECT_TRUE(Near(AtWorld({0, 0, 6}), c.centre, 4)) << c.what;
        world->DestroyImmediate(&cube->gameObject());
        world->DestroyImmediate(&filter->gameObject());
        Frames(1);
    }

    // What lies between the camera and the filter still shows, and so does what is drawn after
    // it (the filter is in a transparent queue and writes no depth), in mono and in each eye.
    Mesh("Behind", engine::Mesh::Cube(1), {0, 0, 6}, Unlit(Color::red));
    Mesh("Before", engine::Mesh::Cube(0.1f), {0, 0, 0.6f}, Unlit(Color::green));
    auto later = Unlit(Color::blue);
    later->renderQueue = Material::kQueueOverlay + 1;  // as the gaze cursor
    Mesh("Later", engine::Mesh::Quad(0.5f, 0.5f), {1, 1, 3}, later);
    Filter(Color::black);
    Frames(1);
    Draw();
    EXPECT_EQ(Drawn(), 3);
    EXPECT_EQ(Skipped(), 1);
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 255, 0}, 4));
    EXPECT_TRUE(Near(AtWorld({1, 1, 3}), {0, 0, 255}, 4));
    EXPECT_TRUE(Near(At(kWidth / 4, kHeight * 3 / 4), {0, 0, 0}, 4));
    RenderOutput stereo;
    stereo.stereo = true;
    stereo.eyeTextureScale = 1;
    Draw(stereo);
    EXPECT_EQ(Drawn(), 3 * 2 + 2) << "three per eye and the lens pass";
    EXPECT_EQ(Skipped(), 2);
}

TEST_F(DrawSkipping, InvisibleTwoDElementsAreNotDrawn) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    struct Case {
        const char* what;
        Vec2 lowerLeft;
        std::function<void(Image&)> setUp;
        int drawn;
    };
    const std::vector<Case> cases = {
        {"on the window", {100, 100}, [](Image&) {}, 1},
        {"half off the left edge", {-20, 100}, [](Image&) {}, 1},
        {"wholly off to the left", {-60, 100}, [](Image&) {}, 0},
        {"wholly above the window", {100, kHeight + 1.0f}, [](Image&) {}, 0},
        {"colour alpha 0", {100, 100}, [](Image& i) { i.color = Color(1, 1, 1, 0); }, 0},
        {"material _Alpha 0",
         {100, 100},
         [](Image& i) {
             i.material = Material::Create(BuiltinShaders::UI);
             i.material->SetFloat("_Alpha", 0);
         },
         0},
    };
    for (const Case& c : cases) {
        GameObject* o = world->CreateObject("Element", &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = c.lowerLeft;
        rt->sizeDelta = {40, 40};
        auto* image = o->AddComponent<Image>();
        image->color = Color::white;
        c.setUp(*image);
        Frames(1);
        Draw();
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
        EXPECT_EQ(Skipped(), 1 - c.drawn) << c.what;
        if (c.drawn == 1) {
            EXPECT_TRUE(Near(At(std::max(0, static_cast<int>(c.lowerLeft.x)) + 5, kHeight - 110),
                             {255, 255, 255}, 3))
                << c.what;
        }
        world->DestroyImmediate(o);
        Frames(1);
    }
}

}  // namespace
