// Render data: materials (shared and instance copies), textures, meshes, the render registry.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "support/test_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

using RenderTest = sctest::WorldTest;

// A property that was never set reads as a default fixed by its type: 0 for a float, white for a
// colour, null for a texture, scale 1 and offset 0. Reading does not create the property, so
// HasProperty is still false after GetFloat.
TEST(Material, PropertiesDefaultsAndKeywords) {
    Material m("UI/Default");
    EXPECT_EQ(m.GetFloat("_Alpha"), 0.0f);
    EXPECT_EQ(m.GetColor("_Color"), Color::white);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_FALSE(m.HasProperty("_Alpha"));

    // Taken before the writes and compared only with "greater than", so the test does not fix how
    // far each setter moves the counter.
    uint64_t rev = m.revision();
    m.SetFloat("_Alpha", 0.25f);
    m.SetColor("_EmissionColor", Color(0.1f, 0.2f, 0.3f, 1));
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    m.SetTextureScale("_MainTex", {-1, 1});
    // Enabled twice on purpose: keywords act as a set, so the list holds one entry and a single
    // DisableKeyword turns it off.
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_GT(m.revision(), rev);
    EXPECT_EQ(m.GetFloat("_Alpha"), 0.25f);
    EXPECT_TRUE(m.HasProperty("_Alpha"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(-1, 1));
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.keywords().size(), 1u);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

// The first material() call on a renderer clones the shared material and puts the clone in its
// place. From then on `a` draws the clone while `b` still points at the original, and the checks
// below follow writes in both directions.
TEST_F(RenderTest, InstanceMaterialIsACopyTheSharedOneStaysUntouched) {
    auto shared = Material::Create("Unlit/Texture");
    shared->setName("Panel");
    auto tex = Texture2D::Create(2, 2, Color::red);
    shared->SetTexture("_MainTex", tex);
    shared->SetFloat("_Progress", 0.1f);
    auto* a = world->CreateObject("a")->AddComponent<MeshRenderer>();
    auto* b = world->CreateObject("b")->AddComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);

    const std::shared_ptr<Material>& own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the renderer now draws its own copy";
    EXPECT_EQ(own->name(), "Panel (Instance)");
    EXPECT_EQ(own->GetTexture("_MainTex"), tex) << "textures are shared, not copied";
    EXPECT_EQ(own->GetFloat("_Progress"), 0.1f);

    own->SetFloat("_Progress", 0.9f);
    own->EnableKeyword("_EMISSION");
    EXPECT_EQ(shared->GetFloat("_Progress"), 0.1f);
    EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // The clone never had _Color set, so it goes on reading the white default while `b` sees the
    // new black.
    shared->SetColor("_Color", Color::black);
    EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Color::black);
    EXPECT_EQ(a->material()->GetColor("_Color"), Color::white)
        << "the copy does not follow later changes";

    // Assigning a shared material drops the instance, so the renderer is back to drawing exactly
    // what it was given.
    a->setSharedMaterial(shared);
    EXPECT_FALSE(a->hasInstanceMaterial());
    EXPECT_EQ(a->sharedMaterial(), shared);
    // A renderer without any material gets a fresh one of its own.
    auto* c = world->CreateObject("c")->AddComponent<SpriteRenderer>();
    // Nothing was assigned to `c`, so material() has to create one. The default shader depends on
    // the renderer type: "Sprites/Default" for a sprite, "Standard" for the mesh renderer below.
    ASSERT_NE(c->material(), nullptr);
    EXPECT_TRUE(c->hasInstanceMaterial());
    EXPECT_EQ(c->material()->shader(), "Sprites/Default") << "a bare sprite stays unlit";
    auto* d = world->CreateObject("d")->AddComponent<MeshRenderer>();
    EXPECT_EQ(d->material()->shader(), "Standard");
}

// The input must hold w * h * 4 bytes, since the encoder gets a raw pointer and cannot check the
// length: 2 x 2 pixels need 16 bytes.
std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgbaTopDown) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // The encoder takes a plain function pointer, so the lambda can capture nothing and
            // the output vector travels through the context pointer. Appending keeps the result
            // whole however many pieces the data comes in.
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgbaTopDown.data(), w * 4);
    return out;
}

// PNG stores the top row first, while row 0 of the texture is the bottom one. The first pixel of
// the input, red, is therefore read at (0, 1), and the third, blue, at (0, 0).
TEST(Texture2D, LoadsPngWithBottomRowFirst) {
    // Top row red, green; bottom row blue, half-transparent white.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    auto png = EncodePng(2, 2, px);
    auto tex = Texture2D::LoadImage(png, "thumb");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->name(), "thumb");
    EXPECT_EQ(tex->GetPixel(0, 1), Color::red);
    EXPECT_EQ(tex->GetPixel(1, 1), Color::green);
    EXPECT_EQ(tex->GetPixel(0, 0), Color::blue);
    EXPECT_NEAR(tex->GetPixel(1, 0).a, 128 / 255.0f, 1e-6);
    // A read outside the 2 x 2 picture gives the clear colour instead of failing.
    EXPECT_EQ(tex->GetPixel(5, 5), Color::clear);

    uint64_t rev = tex->revision();
    tex->SetPixel(0, 0, Color::black);
    EXPECT_GT(tex->revision(), rev);
    EXPECT_EQ(tex->GetPixel(0, 0), Color::black);
    // Loading into the same texture keeps its identity and bumps the revision.
    rev = tex->revision();
    ASSERT_TRUE(tex->Load(EncodePng(1, 1, {1, 2, 3, 4})));
    EXPECT_EQ(tex->width(), 1);
    EXPECT_GT(tex->revision(), rev);
}

TEST(Texture2D, BadBytesAndForgedSizesGiveNull) {
    std::vector<uint8_t> garbage(100, 0x5a);
    EXPECT_EQ(Texture2D::LoadImage(garbage), nullptr);
    EXPECT_EQ(Texture2D::LoadImage(std::vector<uint8_t>{}), nullptr);
    auto png = EncodePng(2, 2, std::vector<uint8_t>(16, 200));
    auto truncated =
        std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    EXPECT_EQ(Texture2D::LoadImage(truncated), nullptr);
    // The IHDR width claims 100000 pixels: refused before decoding.
    auto forged = png;
    // The width sits at bytes 16 to 19, after the 8-byte signature and the chunk's 4-byte length
    // and 4-byte type. It is big-endian: 0x000186a0 is 100000.
    forged[16] = 0x00;
    forged[17] = 0x01;
    forged[18] = 0x86;
    forged[19] = 0xa0;
    EXPECT_EQ(Texture2D::LoadImage(forged), nullptr);
    Texture2D keep(3, 3, Color::red);
    EXPECT_FALSE(keep.Load(garbage));
    EXPECT_EQ(keep.width(), 3) << "a failed load changes nothing";
}

// Every triangle faces where its normals say: (b - a) x (c - a) along the normal.
void ExpectWoundToNormals(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& idx = m.indices();
    // The sizes are checked first because the loop uses one index for vertices and normals alike.
    // A failed ASSERT leaves only this helper, so the caller still goes on to its next mesh.
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(m.uv().size(), v.size());
    ASSERT_GT(idx.size(), 0u);
    for (size_t i = 0; i < idx.size(); i += 3) {
        // For a = (0,0,0), b = (0,1,0), c = (1,0,0) the cross product is (0,0,-1), so that order
        // faces -z. The comparison is strict: a triangle without area gives 0 and fails, so
        // builders must not emit collapsed ones, at a sphere's poles for instance.
        Vec3 f = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        ASSERT_GT(glm::dot(f, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]), 0)
            << m.name << " triangle " << i / 3;
    }
}

TEST(Mesh, BuildersWindFacesTheWayTheirNormalsPoint) {
    for (auto mesh :
         {Mesh::Quad(2, 1), Mesh::Cube(1), Mesh::Plane(10, 10, 4), Mesh::Sphere(1, 16, 8, false),
          Mesh::Sphere(1, 16, 8, true), Mesh::Disc(0.5f, 12), Mesh::Ring(0.4f, 0.5f, 12)})
        ExpectWoundToNormals(*mesh);
    auto quad = Mesh::Quad(2, 1);
    EXPECT_EQ(quad->normals()[0], Vec3(0, 0, -1));
    EXPECT_EQ(quad->bounds().size(), Vec3(2, 1, 0));
}

TEST(Mesh, InsideSphereFacesInAndReadsEquirectangularFromTheCentre) {
    auto sphere = Mesh::Sphere(500, 64, 32, true);
    const auto& v = sphere->vertices();
    const auto& n = sphere->normals();
    const auto& uv = sphere->uv();
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(glm::length(v[i]), 500, 0.01);
        // The sphere is centred on the origin, so a vertex position is also its outward direction,
        // and a negative dot product means the normal points inward.
        EXPECT_LT(glm::dot(n[i], v[i]), 0) << "normals point to the centre";
    }
    // Straight ahead (+z) is the middle of the picture; to the right (+x) u grows; up is v = 1.
    auto uvOf = [&](Vec3 dir) {
        // Finds the vertex whose direction is closest to `dir`; on a tie the first one stays. The
        // tolerances below are a little wider than 1/64 = 0.016 for u and 1/32 = 0.031 for v.
        size_t best = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (glm::dot(glm::normalize(v[i]), dir) > glm::dot(glm::normalize(v[best]), dir))
                best = i;
        return uv[best];
    };
    EXPECT_NEAR(uvOf({0, 0, 1}).x, 0.5f, 0.02f);
    EXPECT_NEAR(uvOf({0, 0, 1}).y, 0.5f, 0.04f);
    EXPECT_NEAR(uvOf({1, 0, 0}).x, 0.75f, 0.02f);
    EXPECT_NEAR(uvOf({-1, 0, 0}).x, 0.25f, 0.02f);
    EXPECT_NEAR(uvOf({0, 1, 0}).y, 1.0f, 1e-4);
    EXPECT_NEAR(sphere->bounds().extents.x, 500, 0.01);
}

TEST(Mesh, RingRunsClockwiseFromTheTop) {
    auto ring = Mesh::Ring(0.4f, 0.5f, 8);
    const auto& v = ring->vertices();
    const auto& uv = ring->uv();
    // Vertex pairs (inner, outer) per step; u = 0 at the top, a quarter turn later at the right.
    EXPECT_NEAR(v[1].y, 0.5f, 1e-6);
    EXPECT_EQ(uv[0], Vec2(0, 0));
    EXPECT_EQ(uv[1], Vec2(0, 1));
    // With 8 steps a quarter turn is step 2. Its pair starts at index 2 * 2 = 4, so the outer
    // vertex is 5, and u is 2/8 = 0.25.
    EXPECT_NEAR(v[2 * 2 + 1].x, 0.5f, 1e-6);
    EXPECT_NEAR(uv[2 * 2].x, 0.25f, 1e-6);
}

TEST(Mesh, IndicesPastTheVerticesAreDropped) {
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Read in threes: (0, 1, 2) is kept, (0, 1, 7) goes because there are only 3 vertices, and the
    // trailing 2, 1 is not a full triangle.
    m.setIndices({0, 1, 2, 0, 1, 7, 2, 1});
    EXPECT_EQ(m.indices(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(RenderTest, RegistryListsEnabledRenderersCamerasAndLightsOfActiveObjects) {
    auto& reg = RenderRegistry::For(*world);
    GameObject* a = world->CreateObject("a");
    auto* mr = a->AddComponent<MeshRenderer>();
    GameObject* b = world->CreateObject("b");
    auto* text = b->AddComponent<TextMesh>();
    auto* light = b->AddComponent<Light>();
    GameObject* hidden = world->CreateObject("hidden");
    // Deactivated before the component is added, so this renderer must not show up in the list
    // even once.
    hidden->SetActive(false);
    hidden->AddComponent<SpriteRenderer>();
    EXPECT_EQ(reg.renderers(), (std::vector<Renderer*>{mr, text}));
    EXPECT_EQ(reg.lights(), (std::vector<Light*>{light}));

    mr->setEnabled(false);
    EXPECT_EQ(reg.renderers(), (std::vector<Renderer*>{text}));
    mr->setEnabled(true);
    b->SetActive(false);
    EXPECT_EQ(reg.renderers(), (std::vector<Renderer*>{mr}));
    EXPECT_TRUE(reg.lights().empty());
    // Destroy is deferred, so a frame has to run before the list is read. The text renderer is
    // missing too, because `b` is still inactive.
    world->Destroy(a);
    world->Step();
    EXPECT_TRUE(reg.renderers().empty());

    EXPECT_EQ(Camera::main(), nullptr);
    auto* cam = world->CreateObject("cam")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(cam->fieldOfView, 60);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, CameraLooksDownPlusZAndProjectsInFront) {
    auto* cam = world->CreateObject("cam")->AddComponent<Camera>();
    cam->transform().setPosition({0, 1, 0});
    // A quarter turn about y swings the view from +z to +x, so the point (5, 1, 0) lies 5 units
    // straight ahead of the camera at (0, 1, 0) and must land in the middle of the picture.
    cam->transform().setRotation(Euler(0, 90, 0));
    Vec4 p = cam->ProjectionMatrix(16.0f / 9) * cam->worldToCameraMatrix() * Vec4(5, 1, 0, 1);
    EXPECT_NEAR(p.x / p.w, 0, 1e-5);
    EXPECT_NEAR(p.y / p.w, 0, 1e-5);
    EXPECT_GT(p.w, 0) << "in front";
    EXPECT_LT(p.z / p.w, 1);
    Vec3 dir = cam->ViewportPointToDirection({0.5f, 0.5f}, 1);
    EXPECT_NEAR(dir.x, 1, 1e-5);
}

TEST_F(RenderTest, RenderSettingsBelongToTheWorld) {
    RenderSettings::setAmbientLight(Color::red);
    RenderSettings::setReflectionIntensity(0.25f);
    EXPECT_EQ(RenderSettings::ambientLight(), Color::red);
    // The old world goes before the new one is made, and the settings are read again only once a
    // world exists. They must then show defaults, not the values set above.
    world.reset();
    world = std::make_unique<World>();
    EXPECT_NE(RenderSettings::ambientLight(), Color::red);
    EXPECT_EQ(RenderSettings::reflectionIntensity(), 1.0f);
}

TEST(Color, LerpHexAndBytes) {
    // The factor is clamped to 1, so 2 gives the end colour instead of overshooting.
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
    Color mid = Color::Lerp(Color::clear, Color::white, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    auto c = Color::FromHex("#FF8000");
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->g, 128 / 255.0f, 1e-6);
    // Five digits are refused, and so are six characters that are not hex digits.
    EXPECT_FALSE(Color::FromHex("#12345").has_value());
    EXPECT_FALSE(Color::FromHex("zzzzzz").has_value());
    uint8_t b[4];
    // Each channel is clamped before it is scaled: 2 becomes 255 and -1 becomes 0. NaN must be
    // caught as well, since converting it to an integer is undefined; it gives 0. 0.5 * 255 =
    // 127.5 rounds up to 128.
    Color(2, -1, std::nanf(""), 0.5f).ToRGBA8(b);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 128);
}

}  // namespace
