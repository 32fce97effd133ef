// Playback of a 60 s 3840 x 1920, 30 fps movie with a sound track in the real window (run it
// under Xvfb), paced like the application's window loop (real frame time, 60 frames a second,
// no vsync), with the SDL audio device (SDL_AUDIODRIVER=dummy unless set: it drains in real time).
// The movie plays on the application's video sphere.
//
// Reported, all from one playback:
// - dropped: pictures of the file that never reached the screen (skipped because their moment had
//   passed, or missing at the end).
// - upload_ms / memcpy_ms / upload_ratio: on each frame with a new picture, the player's upload
//   (its part of World::Step, which hands the planes to their textures, plus the GL upload of the
//   three plane textures, finished with glFinish) against a memcpy of the same plane bytes into
//   buffers of their own, in the same frame. Medians; upload_ratio is of the sums,
//   upload_ratio_med and gl_ratio_med are medians of the per-frame ratios. player_part_ms
//   and gl_upload_ms split the upload; step_med_ms is World::Step on frames without a new
//   picture (what the step costs without the upload).
// - offset_*: the shown picture's time stamp minus the sound clock, read right after the swap that
//   first shows it (positive: the picture is early, negative: late). Goal +15 / -45 ms.
// Seconds: SPHERECAST_BENCH_SECONDS (default 60). Rows: window width / height.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/art/app_shaders.h"
#include "bench_movie.h"
#include "engine/audio/audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/sdl_frontend/gl_window.h"
#include "engine/sdl_frontend/sdl_audio_device.h"
#include "engine/video/media_player.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFps = 60;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_Playback(benchmark::State& state) {
    const int kWidth = static_cast<int>(state.range(0));
    const int kHeight = static_cast<int>(state.range(1));
    const int seconds = bench::EnvInt("SPHERECAST_BENCH_SECONDS", 60);
    const std::string movie = bench::UhdMovie(seconds);
    if (movie.empty()) {
        state.SkipWithError("cannot make the movie");
        return;
    }
    sdl::GlWindow window;
    sdl::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Open(o, error)) {
        state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
        return;
    }
    auto device = sdl::SdlAudioDevice::Open(error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    AudioDevice::SetCurrent(std::move(device));
    // The device closes before the window, on every way out.
    struct DeviceReset {
        ~DeviceReset() { AudioDevice::SetCurrent(nullptr); }
    } deviceReset;
    gl::GlRenderer renderer;
    if (!renderer.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string loadBefore = bench::LoadAverage();

    for (auto _ : state) {
        World world(ClockConfig{false, kFps});
        Services::RegisterShaders();
        world.CreateObject("Camera")->AddComponent<Camera>();
        GameObject* screen = world.CreateObject("Screen");
        auto* sphere = screen->AddComponent<MeshRenderer>();
        sphere->mesh = Mesh::Sphere(20, 128, 64, true);
        auto video = Material::Create(Services::ShaderNames::kVideoSphere);
        video->renderQueue = Material::kQueueBackground;
        video->setColor(Color(1, 1, 1, 1));
        video->SetFloat("_Mask", 1);
        sphere->setMaterial(video);
        auto* player = screen->AddComponent<MediaPlayer>();
        player->BindPicture(sphere->material());
        bool finished = false, failed = false;
        auto sub = player->events().Subscribe([&](const MediaPlayerEvent& e) {
            finished |= e == MediaPlayerEvent::FinishedPlaying;
            failed |= e == MediaPlayerEvent::Error;
        });
        player->OpenMedia(movie, true);

        std::vector<uint8_t> copies[3];
        std::vector<double> upload, glUpload, playerPart, copy, offset, frameMs, stepMs, renderMs,
            swapMs;
        double uploadSum = 0, copySum = 0;
        uint64_t shown = 0, lastSerial = 0, uploads = 0;
        bool clocked = true;
        auto last = Clock::now();
        const auto deadline = last + std::chrono::seconds(seconds + 60);
        while (!finished && !failed && Clock::now() < deadline) {
            const auto frameStart = Clock::now();
            const double dt =
                std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, 0.1);
            last = frameStart;
            world.Step(dt);
            const auto stepped = Clock::now();
            const bool fresh = player->pictureSerial() != lastSerial && player->picture();
            if (!fresh) stepMs.push_back(Ms(stepped - frameStart));
            if (fresh) {
                for (int i = 0; i < 3; ++i) renderer.resources().Texture(player->planeTexture(i));
                glFinish();
                const auto uploaded = Clock::now();
                const video::Picture& p = *player->picture();
                for (int i = 0; i < 3; ++i) {
                    const size_t bytes =
                        static_cast<size_t>(p.stride[i]) * static_cast<size_t>(p.planeHeight[i]);
                    if (copies[i].size() < bytes) copies[i].resize(bytes);
                    std::memcpy(copies[i].data(), p.plane[i], bytes);
                    benchmark::DoNotOptimize(copies[i].data());
                }
                benchmark::ClobberMemory();
                const auto copied = Clock::now();
                // The first picture makes the textures' storage; it is not a steady frame.
                if (uploads++ > 0) {
                    upload.push_back(Ms(uploaded - frameStart));
                    playerPart.push_back(Ms(stepped - frameStart));
                    glUpload.push_back(Ms(uploaded - stepped));
                    copy.push_back(Ms(copied - uploaded));
                    uploadSum += upload.back();
                    copySum += copy.back();
                }
            }
            const auto renderStart = Clock::now();
            renderer.Render(world, kWidth, kHeight, RenderOutput{});
            glFinish();
            const auto swapStart = Clock::now();
            window.Swap();
            renderMs.push_back(Ms(swapStart - renderStart));
            swapMs.push_back(Ms(Clock::now() - swapStart));
            if (fresh) {
                ++shown;
                lastSerial = player->pictureSerial();
                if (auto sound = player->soundClockMs()) {
                    offset.push_back(static_cast<double>(player->picture()->ptsMs) - *sound);
                } else {
                    clocked = false;
                }
            }
            frameMs.push_back(Ms(Clock::now() - frameStart));
            const double left = 1000.0 / kFps - frameMs.back();
            if (left > 1)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(static_cast<int64_t>(left * 1000)));
        }
        if (failed || !finished) {
            state.SkipWithError(failed ? player->lastError().c_str()
                                       : "the movie did not finish in time");
            return;
        }
        if (!clocked) {
            state.SkipWithError("the pictures did not follow the sound clock");
            return;
        }
        const double pictures = static_cast<double>(seconds) * 30;
        int outside = 0;
        for (double v : offset) outside += v > 15 || v < -45;
        state.counters["pictures"] = pictures;
        state.counters["shown"] = static_cast<double>(shown);
        state.counters["dropped"] = pictures - static_cast<double>(shown);
        state.counters["upload_ms"] = Median(upload);
        state.counters["memcpy_ms"] = Median(copy);
        state.counters["player_part_ms"] = Median(playerPart);
        state.counters["gl_upload_ms"] = Median(glUpload);
        state.counters["upload_ratio"] = copySum > 0 ? uploadSum / copySum : 0;
        std::vector<double> perFrame;
        for (size_t i = 0; i < upload.size(); ++i) {
            if (copy[i] > 0) perFrame.push_back(upload[i] / copy[i]);
        }
        state.counters["upload_ratio_med"] = Median(perFrame);
        state.counters["gl_ratio_med"] = [&] {
            std::vector<double> r;
            for (size_t i = 0; i < glUpload.size(); ++i) {
                if (copy[i] > 0) r.push_back(glUpload[i] / copy[i]);
            }
            return Median(r);
        }();
        state.counters["offset_med_ms"] = Median(offset);
        state.counters["offset_min_ms"] =
            offset.empty() ? 0 : *std::min_element(offset.begin(), offset.end());
        state.counters["offset_max_ms"] =
            offset.empty() ? 0 : *std::max_element(offset.begin(), offset.end());
        state.counters["offset_p5_ms"] = Quantile(offset, 0.05);
        state.counters["offset_p95_ms"] = Quantile(offset, 0.95);
        state.counters["offset_outside"] = outside;
        state.counters["frame_med_ms"] = Median(frameMs);
        state.counters["frame_p99_ms"] = Quantile(frameMs, 0.99);
        state.counters["step_med_ms"] = Median(stepMs);
        state.counters["render_med_ms"] = Median(renderMs);
        state.counters["swap_med_ms"] = Median(swapMs);
        state.counters["frames"] = static_cast<double>(frameMs.size());
        state.SetLabel("load " + loadBefore + " -> " + bench::LoadAverage());
    }
}

}  // namespace

// The window as the application opens it, and a small one: with a software rasteriser the sphere's
// fill dominates the frame, and the small window shows what the player itself keeps up with.
BENCHMARK(BM_Playback)
    ->Args({1280, 720})
    ->Args({480, 270})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    // The dummy driver takes the sound in real time without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
