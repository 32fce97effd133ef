/*
 * Opens one GL window for the process, gives each test its own renderer, and turns a rendered
 * world into a byte buffer that tests sample by pixel or by world point. Draw fills the buffer
 * that At, AtWorld and CountDifferent read, so a test must draw before it samples. World points go
 * through the main camera, which SceneTest creates on top of the window and renderer. Without a
 * window the tests are skipped rather than failed.
 */
#include "gl_test_support.h"

#include <cmath>
#include <cstdlib>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/gl/screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"

// Mesa, X and fontconfig keep allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:swrast_dri\n"
           "leak:libgallium\nleak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdrm\n"
           "leak:libglapi\nleak:libdbus\n";
}

namespace gltest {

namespace {
// One window for the whole run: opening and closing contexts repeatedly is slow on software GL.
engine::sdl::GlWindow* SharedWindow(std::string& error) {
    // The lambda runs on the first call only, so a failed open is remembered too: later tests get
    // null without another try, and only the first caller's error string is filled.
    static engine::sdl::GlWindow* window = [&]() -> engine::sdl::GlWindow* {
        auto* w = new engine::sdl::GlWindow();
        engine::sdl::WindowOptions o;
        o.width = GlTest::kWidth;
        o.height = GlTest::kHeight;
        o.resizable = false;
        o.vsync = false;
        if (!w->Open(o, error)) {
            delete w;
            return nullptr;
        }
        return w;
    }();
    return window;
}
}  // namespace

void GlTest::SetUp() {
    std::string error;
    engine::sdl::GlWindow* w = SharedWindow(error);
    if (!w) GTEST_SKIP() << "no display for rendering tests: " << error;
    int dw = 0, dh = 0;
    w->DrawableSize(dw, dh);
    // Sampling indexes by kWidth and kHeight, so a display that scales the drawable would put
    // every sample in the wrong place.
    ASSERT_EQ(dw, kWidth);
    ASSERT_EQ(dh, kHeight);
    // The application's looks, as the executable registers them at start-up.
    Services::RegisterShaders();
    renderer = std::make_unique<engine::gl::GlRenderer>();
    ASSERT_TRUE(renderer->Init(error)) << error;
}

void GlTest::TearDown() {
    renderer.reset();
}

void GlTest::Draw(const engine::RenderOutput& output) {
    renderer->Render(*world, kWidth, kHeight, output);
    engine::gl::GlRenderer::ReadPixels(kWidth, kHeight, pixels);
    // To look at what a test drew: SPHERECAST_GL_TEST_SHOTS=folder (one picture per draw,
    // numbered).
    if (const char* dir = std::getenv("SPHERECAST_GL_TEST_SHOTS")) {
        static int shot = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string(dir) + "/" + info->name() + "-" + std::to_string(shot++) + ".png";
        EXPECT_TRUE(engine::gl::WritePng(name, kWidth, kHeight, pixels).ok());
    }
}

Pixel GlTest::At(int x, int y) const {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    // Four bytes per pixel, top row first: (2, 1) starts at byte (1 * 640 + 2) * 4 = 2568.
    size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

engine::Vec2 GlTest::ToPixel(const engine::Vec3& p) const {
    engine::Camera* cam = engine::Camera::main();
    // Needs a main camera and a point in front of it, since the divide by w mirrors points behind.
    engine::Vec4 clip = cam->ProjectionMatrix(static_cast<float>(kWidth) / kHeight) *
                        cam->worldToCameraMatrix() * engine::Vec4(p, 1);
    engine::Vec3 ndc = engine::Vec3(clip) / clip.w;
    // Maps -1..1 to pixels and flips y, as rows count downwards: (0, 0) gives (320, 240), and y =
    // 1 gives row 0.
    return {(ndc.x * 0.5f + 0.5f) * kWidth, (1 - (ndc.y * 0.5f + 0.5f)) * kHeight};
}

Pixel GlTest::AtWorld(const engine::Vec3& p) const {
    engine::Vec2 px = ToPixel(p);
    return At(static_cast<int>(px.x), static_cast<int>(px.y));
}

int GlTest::CountDifferent(engine::Vec2 c, int hw, int hh, Pixel colour, int tolerance) const {
    int n = 0;
    // Both ends are included, so half sizes 80 and 15 cover 161 x 31 pixels. Outside the picture,
    // At repeats the edge pixel, which is then counted again.
    for (int y = static_cast<int>(c.y) - hh; y <= static_cast<int>(c.y) + hh; ++y) {
        for (int x = static_cast<int>(c.x) - hw; x <= static_cast<int>(c.x) + hw; ++x) {
            Pixel p = At(x, y);
            if (std::abs(p.r - colour.r) > tolerance || std::abs(p.g - colour.g) > tolerance ||
                std::abs(p.b - colour.b) > tolerance)
                ++n;
        }
    }
    return n;
}

::testing::AssertionResult Near(Pixel got, Pixel want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near (" << want.r
           << ", " << want.g << ", " << want.b << ")";
}

void SceneTest::SetUp() {
    GlTest::SetUp();
    // A skip in the base only returns from the base's SetUp, so it has to be checked here.
    if (IsSkipped()) return;
    engine::GameObject* cam = world->CreateObject("Camera");
    camera = cam->AddComponent<engine::Camera>();
    // Must agree with kBackground: 0.1, 0.2 and 0.3 times 255 round to 26, 51 and 77.
    camera->backgroundColor = engine::Color(0.1f, 0.2f, 0.3f, 1);
    engine::RenderSettings::setAmbientLight(engine::Color(0.2f, 0.2f, 0.2f, 1));
}

engine::MeshRenderer* SceneTest::Mesh(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                      engine::Vec3 at, std::shared_ptr<engine::Material> material) {
    engine::GameObject* o = world->CreateObject(name);
    o->transform().setPosition(at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->setSharedMaterial(std::move(material));
    return r;
}

}  // namespace gltest
