// A view tests depth only when its opaque draws can hide one another or what follows them: the
// movie sphere alone (a background that cannot cover itself) needs no depth buffer, and the
// pictures are the same either way. A later camera that does need depth never sees another
// frame's.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "gl_test_support.h"

using namespace engine;
using gltest::Near;
using gltest::Pixel;

namespace {

class DepthUse : public gltest::SceneTest {
  public:
    using gltest::SceneTest::Mesh;

    std::shared_ptr<Material> Unlit(const Color& c, int queue = Material::kQueueGeometry) {
        auto m = Material::Create(Services::ShaderNames::kUnlit);
        m->setColor(c);
        m->renderQueue = queue;
        return m;
    }
    // The movie's sphere: seen from inside, behind everything.
    void Sphere(const Color& c) {
        Mesh("Sphere", engine::Mesh::Sphere(20, 32, 16, true), {0, 0, 0},
             Unlit(c, Material::kQueueBackground));
    }
    // One mesh of two squares facing the camera, the near one (green, z = 5) listed first, the
    // far one (red, z = 7) after it: drawn in that order, only a depth test keeps green in front.
    std::shared_ptr<engine::Mesh> Layered() {
        auto m = std::make_shared<engine::Mesh>();
        std::vector<Vec3> v;
        std::vector<Vec3> n;
        std::vector<Vec2> uv;
        std::vector<Color> colours;
        std::vector<uint32_t> idx;
        for (float z : {5.0f, 7.0f}) {
            const uint32_t base = static_cast<uint32_t>(v.size());
            for (Vec2 p : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)}) {
                v.push_back({p.x, p.y, z});
                n.push_back({0, 0, -1});
                uv.push_back((p + 1.0f) * 0.5f);
                colours.push_back(z < 6 ? Color::green : Color::red);
            }
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        m->setVertices(v);
        m->setNormals(n);
        m->setUV(uv);
        m->setColors(colours);
        m->setIndices(idx);
        return m;
    }
};

TEST_F(DepthUse, OnlyViewsWhoseOpaqueDrawsCanHideSomethingTestDepth) {
    struct Case {
        const char* what;
        std::function<void(DepthUse&)> build;
        int depthTested;
        Vec3 look;
        Pixel want;
    };
    const std::vector<Case> cases = {
        {"the sphere alone, a see-through quad before it",
         [](DepthUse& t) {
             t.Sphere(Color::blue);
             auto glass = t.Unlit(Color(1, 1, 1, 0.5f), Material::kQueueTransparent);
             t.Mesh("Glass", engine::Mesh::Quad(1, 1), {0, 0, 4}, glass);
         },
         0,
         {0, 0, 4},
         {128, 128, 255}},
        {"the sphere and an opaque cube",
         [](DepthUse& t) {
             t.Sphere(Color::blue);
             t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 4}, t.Unlit(Color::green));
         },
         1,
         {0, 0, 4},
         {0, 255, 0}},
        {"a lone opaque cube hides a see-through quad behind it",
         [](DepthUse& t) {
             t.Mesh("Cube", engine::Mesh::Cube(1), {0, 0, 4}, t.Unlit(Color::green));
             t.Mesh("Glass", engine::Mesh::Quad(3, 3), {0, 0, 8},
                    t.Unlit(Color(1, 0, 0, 0.5f), Material::kQueueTransparent));
         },
         1,
         {0, 0, 4},
         {0, 255, 0}},
        {"a lone background mesh that covers itself",
         [](DepthUse& t) {
             t.Mesh("Layers", t.Layered(), {0, 0, 0},
                    t.Unlit(Color::white, Material::kQueueBackground));
         },
         1,
         {0, 0, 5},
         {0, 255, 0}},
        {"a sphere whose triangles were replaced",
         [](DepthUse& t) {
             auto sphere = engine::Mesh::Sphere(20, 32, 16, true);
             sphere->setIndices(sphere->indices());  // no longer known to be convex
             t.Mesh("Sphere", sphere, {0, 0, 0}, t.Unlit(Color::blue, Material::kQueueBackground));
         },
         1,
         {0, 0, 5},
         {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        world.reset();
        world = std::make_unique<World>();
        SetUp();
        c.build(*this);
        Frames(1);
        Draw();
        EXPECT_EQ(renderer->stats().depthTested, c.depthTested);
        EXPECT_TRUE(Near(AtWorld(c.look), c.want, 4));
    }
}

// A second camera that clears nothing draws two cubes, the near one green, after a first camera
// that showed only the sphere (and so cleared no depth). A frame before left a nearer cube's depth
// where they stand: the second camera still sees its own cubes, near in front of far.
TEST_F(DepthUse, ACameraThatNeedsDepthAfterOneThatDidNotStartsFromACleanOne) {
    auto* nearer = Mesh("Nearer", engine::Mesh::Cube(1), {0, 0, 3}, Unlit(Color::white));
    Sphere(Color::blue);
    Frames(1);
    Draw();
    ASSERT_TRUE(Near(AtWorld({0, 0, 3}), {255, 255, 255}, 4));

    world->Destroy(&nearer->gameObject());
    GameObject* second = world->CreateObject("Second");
    auto* cam = second->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::Nothing;
    cam->depth = 1;
    cam->cullingMask = 1u << 5;
    for (auto [name, z, colour] :
         {std::tuple{"Near", 6.0f, Color::green}, std::tuple{"Far", 8.0f, Color::red}}) {
        MeshRenderer* r = Mesh(name, engine::Mesh::Cube(2), {0, 0, z}, Unlit(colour));
        r->gameObject().setLayer(5);
    }
    camera->cullingMask = ~(1u << 5);
    Frames(1);
    Draw();
    EXPECT_EQ(renderer->stats().depthTested, 1) << "the second camera only";
    EXPECT_TRUE(Near(AtWorld({0, 0, 6}), {0, 255, 0}, 4));
}

}  // namespace
