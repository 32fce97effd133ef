// Frame time of the renderer on the rendering tests' scene: an empty frame (camera only, the
// loop's own cost), the scene in mono, and the scene in stereo with the lens pass. Each frame
// steps the world, draws, and waits for the GPU (glFinish), as the window's swap would.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/gl_window.h"
#include "app/templates/app_shaders.h"
#include "engine/render/shader_library.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

using namespace engine;

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

gl::GlWindow* Window() {
    static gl::GlWindow* w = [] {
        auto* win = new gl::GlWindow();
        gl::WindowOptions o;
        o.width = WIDTH;
        o.height = HEIGHT;
        o.vsync = false;
        o.resizable = false;
        std::string error;
        if (!win->Open(o, error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            delete win;
            return static_cast<gl::GlWindow*>(nullptr);
        }
        return win;
    }();
    return w;
}

void Cube(World& world, Vec3 at, std::shared_ptr<Material> m) {
    GameObject* o = world.CreateObject("Cube");
    o->transform().setPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Cube(1);
    r->setSharedMaterial(std::move(m));
}

void BuildScene(World& world, bool full) {
    world.CreateObject("Camera")->AddComponent<Camera>();
    if (!full) return;
    auto unlit = Material::Create(Services::ShaderNames::UNLIT);
    unlit->setColor(Color::red);
    auto lit = Material::Create(BuiltinShaders::STANDARD);
    lit->setColor(Color::green);
    Cube(world, {-2.5f, 0, 6}, unlit);
    Cube(world, {2.5f, 0, 6}, lit);
    world.CreateObject("Sun")->AddComponent<Light>();
    GameObject* s = world.CreateObject("Sprite");
    s->transform().setPosition({-1.2f, 2.2f, 5.5f});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(Texture2D::Create(8, 8, Color::white), {}, {0.5f, 0.5f}, 8);
    sr->color = Color(1, 1, 1, 0.5f);
    auto thumb = Material::Create(Services::ShaderNames::THUMBNAIL);
    thumb->setMainTexture(Texture2D::Create(64, 64, Color::magenta));
    thumb->SetColor("_FrameColor", Color::yellow);
    GameObject* t = world.CreateObject("Thumb");
    t->transform().setPosition({2.5f, -2, 6});
    auto* tr = t->AddComponent<MeshRenderer>();
    tr->mesh = Mesh::Quad(2, 2);
    tr->setSharedMaterial(thumb);
    for (const char* text : {"Hello", "中文字"}) {
        GameObject* o = world.CreateObject(text);
        o->transform().setPosition(
            {text[0] == 'H' ? -2.5f : 2.5f, text[0] == 'H' ? -2.2f : 2.2f, 6});
        auto* tm = o->AddComponent<TextMesh>();
        tm->text = text;
        tm->characterSize = 0.5f;
    }
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = world.CreateObject("Button", &canvas->transform());
    b->AddComponent<RectTransform>()->sizeDelta = {160, 60};
    b->AddComponent<Image>()->color = Color(1, 0.5f, 0, 1);
}

void RunFrames(benchmark::State& state, bool full, bool stereo) {
    if (!Window()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    World world(ClockConfig{true, 60});
    BuildScene(world, full);
    gl::GlRenderer renderer;
    std::string error;
    if (!renderer.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderOutput out;
    out.stereo = stereo;
    out.eyeTextureScale = 1;
    for (int i = 0; i < 10; ++i) {  // warm-up: uploads, glyphs
        world.Step();
        renderer.Render(world, WIDTH, HEIGHT, out);
    }
    glFinish();
    for (auto _ : state) {
        world.Step();
        renderer.Render(world, WIDTH, HEIGHT, out);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}

void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, false, false);
}
void BM_SceneMono(benchmark::State& state) {
    RunFrames(state, true, false);
}
void BM_SceneStereo(benchmark::State& state) {
    RunFrames(state, true, true);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneStereo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
