// Frame time of the renderer on the rendering tests' scene: an empty frame (camera only, the
// loop's own cost), the scene in mono, and the scene in stereo with the lens pass. Each frame
// steps the world, draws, and waits for the GPU (glFinish), as the window's swap would.
// The idle window: the application's camera rig and nothing else. And one 3840 x 1920 video frame's
// upload (Y plus two half-size chroma planes) against a memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/art/app_shaders.h"
#include "app/art/movie_list_art.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/core/prefab_loader.h"
#include "app/core/utils.h"
#include "app/menu/stage_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/camera_rig_template.h"
#include "app/templates/movie_list_templates.h"
#include "app/templates/stage_template.h"
#include "app/ui/dialogs/object_children.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/gl_resources.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/sdl_frontend/gl_window.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

sdl::GlWindow* Window() {
    static sdl::GlWindow* w = [] {
        auto* win = new sdl::GlWindow();
        sdl::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.resizable = false;
        std::string error;
        if (!win->Open(o, error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            delete win;
            return static_cast<sdl::GlWindow*>(nullptr);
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
    Services::RegisterShaders();  // the application's looks, as at start-up
    world.CreateObject("Camera")->AddComponent<Camera>();
    if (!full) return;
    auto unlit = Material::Create(Services::ShaderNames::kUnlit);
    unlit->setColor(Color::red);
    auto lit = Material::Create(BuiltinShaders::kStandard);
    lit->setColor(Color::green);
    Cube(world, {-2.5f, 0, 6}, unlit);
    Cube(world, {2.5f, 0, 6}, lit);
    world.CreateObject("Sun")->AddComponent<Light>();
    GameObject* s = world.CreateObject("Sprite");
    s->transform().setPosition({-1.2f, 2.2f, 5.5f});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(Texture2D::Create(8, 8, Color::white), {}, {0.5f, 0.5f}, 8);
    sr->color = Color(1, 1, 1, 0.5f);
    auto thumb = Material::Create(Services::ShaderNames::kThumbnail);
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

enum class Content { Empty, Scene, IdleRig, IdleRigFaintFilter, MovieList, Stage, MovieSphere };

// The player's movie sphere (20 m, 96 x 48 segments) around the camera with a picture's three
// planes bound, drawn with one projection ("_Projection", 0 the full panorama). Each picture has
// its projection's shape and the sharpness of a 3840 x 1920 panorama ahead (10.7 pixels per
// degree), so every run reads the texels a movie of the same quality would.
void BuildMovieSphere(World& world, float projection) {
    Services::RegisterShaders();
    world.CreateObject("Camera")->AddComponent<Camera>();
    auto video = Material::Create(Services::ShaderNames::kVideoSphere);
    video->renderQueue = Material::kQueueBackground;
    const int shapes[7][2] = {{3840, 1920}, {1920, 1920}, {2134, 2134}, {4694, 2347},
                              {3666, 2444}, {7332, 1222}, {2880, 1920}};
    const int* luma = shapes[std::clamp(static_cast<int>(projection), 0, 6)];
    const int sizes[3][2] = {
        {luma[0], luma[1]}, {luma[0] / 2, luma[1] / 2}, {luma[0] / 2, luma[1] / 2}};
    const char* names[3] = {"_TexY", "_TexU", "_TexV"};
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> plane(static_cast<size_t>(sizes[i][0]) *
                                   static_cast<size_t>(sizes[i][1]));
        for (size_t k = 0; k < plane.size(); ++k)
            plane[k] = static_cast<uint8_t>(k * 7 + static_cast<size_t>(i) * 50);
        auto t = std::make_shared<Texture2D>();
        t->SwapPixels(sizes[i][0], sizes[i][1], TextureFormat::R8, plane);
        video->SetTexture(names[i], t);
    }
    video->SetTextureScale("_MainTex", Vec2(1, -1));
    video->SetTextureOffset("_MainTex", Vec2(0, 1));
    video->SetFloat("_Projection", projection);
    video->SetFloat("_Fov", 200);
    GameObject* o = world.CreateObject("Screen");
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Sphere(20, 96, 48, true);
    r->setSharedMaterial(video);
}

// The menu moment: the rig at the arc's centre facing a full page of six framed thumbnails with
// their titles, the category labels and the pager, all at full alpha.
void BuildMovieList(World& world) {
    Services::RegisterShaders();
    Services::RegisterAppTemplates();
    GameObject* rig = CameraSet::BuildCameraRig(world, CameraSet::RigKind::Smartphone);
    rig->transform().setPosition({0, 3.2f, -6});
    GameObject* list = Services::InstantiateTemplate("VRMovieList");
    list->transform().setPosition({0, UI::VRMovieList::BASE_Y, 0});
    auto picture = Art::ThumbnailStandIn();
    for (int j = 0; j < 6; ++j) {
        GameObject* panel = Services::InstantiateTemplate("VRMoviePanel");
        panel->transform().SetParent(&list->transform(), false);
        UI::VRMovieList::SetPanelPosition(*panel, -40.0f + 16.0f * static_cast<float>(j));
        auto* children = panel->GetComponent<UI::ObjectChildren>();
        auto* r = children->children[0]->GetComponent<MeshRenderer>();
        r->material()->setMainTexture(picture);
        r->material()->SetColor("_FrameColor", Services::AppUtils::GetCategoryColor(
                                                   j < 3 ? Types::MovieListCategoryID::Clearward
                                                         : Types::MovieListCategoryID::Fun));
        r->material()->SetFloat("_NewFlag", j % 2 ? 1.0f : 0.0f);
        children->children[1]->GetComponent<TextMesh>()->text = "Coastal Highway";
    }
    if (auto* panel = list->GetComponentInChildren<UI::VRPanel>()) panel->setAlpha(1);
}

// The application's camera rig as the window shows it before any scene has content: the
// smartphone rig with its full-view filter (clear) and its cursor.
void BuildIdleRig(World& world, bool faintFilter) {
    Services::RegisterShaders();
    GameObject* rig = CameraSet::BuildCameraRig(world, CameraSet::RigKind::Smartphone);
    if (!faintFilter) return;
    // The cost the zero-opacity skip saves: the same filter, barely visible, is blended over
    // the whole view.
    std::vector<Renderer*> renderers;
    rig->GetComponentsInChildren<Renderer>(renderers);
    for (Renderer* r : renderers)
        if (r->gameObject().name() == "CameraFilter")
            r->material()->setColor(Color(0, 0, 0, 0.01f));
}

// The menu's backdrop: the stage template seen from its camera point through the rig.
void BuildStage(World& world) {
    Services::RegisterShaders();
    Services::RegisterAppTemplates();
    StageArt::InstallStageManager();
    GameObject* rig = CameraSet::BuildCameraRig(world, CameraSet::RigKind::Smartphone);
    if (auto* camera = rig->GetComponent<CameraSet::ICamera>())
        camera->setPosition(StageArt::kCameraPos);
    Services::InstantiateTemplate(Motif::StageManager::kStageTemplate);
}

void RunFrames(benchmark::State& state, Content content, bool stereo, float eyeScale = 1,
               float projection = 0) {
    if (!Window()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    World world(ClockConfig{true, 60});
    if (content == Content::MovieList)
        BuildMovieList(world);
    else if (content == Content::MovieSphere)
        BuildMovieSphere(world, projection);
    else if (content == Content::Stage)
        BuildStage(world);
    else if (content == Content::IdleRig || content == Content::IdleRigFaintFilter)
        BuildIdleRig(world, content == Content::IdleRigFaintFilter);
    else
        BuildScene(world, content == Content::Scene);
    gl::GlRenderer renderer;
    std::string error;
    if (!renderer.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderOutput out;
    out.stereo = stereo;
    out.eyeTextureScale = eyeScale;
    for (int i = 0; i < 10; ++i) {  // warm-up: uploads, glyphs
        world.Step();
        renderer.Render(world, kWidth, kHeight, out);
    }
    glFinish();
    for (auto _ : state) {
        world.Step();
        renderer.Render(world, kWidth, kHeight, out);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["skipped"] = renderer.stats().skipped;
}

void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, Content::Empty, false);
}
void BM_SceneMono(benchmark::State& state) {
    RunFrames(state, Content::Scene, false);
}
void BM_SceneStereo(benchmark::State& state) {
    RunFrames(state, Content::Scene, true);
}
// The idle window, mono and in stereo at the smartphone rig's eye-texture scale (2), each against
// an empty frame of the same output.
void BM_IdleWindowMono(benchmark::State& state) {
    RunFrames(state, Content::IdleRig, false);
}
void BM_IdleWindowMonoFaintFilter(benchmark::State& state) {
    RunFrames(state, Content::IdleRigFaintFilter, false);
}
void BM_EmptyFrameStereo2(benchmark::State& state) {
    RunFrames(state, Content::Empty, true, 2);
}
void BM_IdleWindowStereo2(benchmark::State& state) {
    RunFrames(state, Content::IdleRig, true, 2);
}
// The stage behind the menu, mono and stereo at the rig's scale, against the empty frames.
void BM_StageMono(benchmark::State& state) {
    RunFrames(state, Content::Stage, false);
}
void BM_StageStereo2(benchmark::State& state) {
    RunFrames(state, Content::Stage, true, 2);
}

// The menu's page of thumbnails, mono and in stereo at the smartphone rig's eye-texture scale;
// against BM_EmptyFrame and BM_EmptyFrameStereo2.
void BM_MovieListMono(benchmark::State& state) {
    RunFrames(state, Content::MovieList, false);
}
void BM_MovieListStereo2(benchmark::State& state) {
    RunFrames(state, Content::MovieList, true, 2);
}

// The movie sphere in mono, one run per projection: 0 full panorama (the mesh's own picture
// coordinates), 1 half sphere, 2 fisheye, 3 two fisheyes, 4 cube 3x2, 5 cube 6x1, 6 equi-angular
// cube; each of 1..6 against 0.
void BM_MovieSphereMono(benchmark::State& state) {
    RunFrames(state, Content::MovieSphere, false, 1, static_cast<float>(state.range(0)));
}

// One decoded frame of a 3840 x 1920 movie: planes as a decoder hands them over (rows padded to a
// 64-byte stride), shown by their textures from that memory (held by a keep-alive handle, as the
// movie player hands over its pictures) and uploaded. Each iteration also copies the same
// bytes with memcpy, outside the timed part, so both see the same machine load;
// ratio_to_memcpy is upload time / memcpy time over the whole run.
void VideoUpload(benchmark::State& state, TextureFormat format) {
    if (!Window()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    struct PlaneSize {
        int width, height;
    };
    const PlaneSize sizes[3] = {{3840, 1920}, {1920, 960}, {1920, 960}};
    const int bpp = BytesPerPixel(format);
    auto strideOf = [&](int w) { return (w * bpp + 63) / 64 * 64; };
    gl::GlResources gpu;
    std::shared_ptr<Texture2D> textures[3];
    // The decoder's picture, held by the textures until their upload.
    auto next = std::make_shared<std::array<std::vector<uint8_t>, 3>>();
    std::vector<uint8_t> copyTo[3];
    size_t bytes = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t size = static_cast<size_t>(strideOf(sizes[i].width)) * sizes[i].height;
        bytes += static_cast<size_t>(sizes[i].width) * bpp * sizes[i].height;
        textures[i] = Texture2D::Create(1, 1);
        std::vector<uint8_t> first(size, static_cast<uint8_t>(40 + i));
        textures[i]->SwapPixels(sizes[i].width, sizes[i].height, format, first,
                                strideOf(sizes[i].width));
        gpu.Texture(textures[i]);  // storage made once, before timing
        (*next)[i].assign(size, static_cast<uint8_t>(90 + i));
        copyTo[i].assign(size, 0);
    }
    glFinish();
    using Clock = std::chrono::steady_clock;
    double uploadSeconds = 0, memcpySeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 3; ++i) {
            textures[i]->SetExternalPixels(sizes[i].width, sizes[i].height, format,
                                           (*next)[i].data(), strideOf(sizes[i].width), next);
            gpu.Texture(textures[i]);
        }
        glFinish();
        auto t1 = Clock::now();
        for (int i = 0; i < 3; ++i) {
            std::memcpy(copyTo[i].data(), (*next)[i].data(), copyTo[i].size());
            benchmark::DoNotOptimize(copyTo[i].data());
        }
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        const double upload = std::chrono::duration<double>(t1 - t0).count();
        uploadSeconds += upload;
        memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(upload);
    }
    state.counters["ratio_to_memcpy"] = memcpySeconds > 0 ? uploadSeconds / memcpySeconds : 0;
    state.counters["memcpy_ms"] =
        benchmark::Counter(memcpySeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["allocations"] = static_cast<double>(gpu.textureStats().allocations - 3);
}

void BM_VideoFrameUploadR8(benchmark::State& state) {
    VideoUpload(state, TextureFormat::R8);
}
// The planes as RGBA8 with the picture in red: four times the bytes.
void BM_VideoFrameUploadRgba(benchmark::State& state) {
    VideoUpload(state, TextureFormat::RGBA8);
}

// CPU time is the whole process's: the software rasteriser works on threads of its own.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SceneMono)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SceneStereo)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleWindowMono)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleWindowMonoFaintFilter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyFrameStereo2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StageMono)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StageStereo2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleWindowStereo2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MovieListMono)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MovieListStereo2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MovieSphereMono)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_VideoFrameUploadR8)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_VideoFrameUploadRgba)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
