#include "main/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>

#include "engine/audio/audio_device.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_driver_preload.h"
#include "engine/gl/screenshot.h"
#include "engine/gl/sdl_audio_device.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"

namespace {

constexpr float MOUSE_DEGREES_PER_PIXEL = 0.15f;
constexpr float KEY_DEGREES_PER_SECOND = 90.0f;
// A stall (a debugger, a slow disk) must not turn into one giant step.
constexpr double MAX_FRAME_SECONDS = 0.25;

std::string F12Name() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "spherecast-%Y%m%d-%H%M%S.png", &tm);
    return buf;
}

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::Create(const FrontendOptions& options,
                                                       std::string& reason) {
    std::unique_ptr<WindowFrontend> f(new WindowFrontend());
    if (!f->Open(options, true, reason)) return nullptr;
    return f;
}

bool WindowFrontend::Open(const FrontendOptions& options, bool vsync, std::string& reason) {
    _options = options;
    engine::gl::WindowOptions wo;
    wo.fullscreen = options.fullscreen;
    wo.vsync = vsync;
    if (!_window.Open(wo, reason)) return false;
    if (!_renderer.Init(reason)) return false;
    engine::Log::Info(engine::Fmt("window: {0}", _window.Describe()));
    if (options.mouseLook) SDL_SetRelativeMouseMode(SDL_TRUE);

    // Off the way to the first frame; installed by the frame that finds it done.
    _audioOpener.Start();
    _lastCounter = SDL_GetPerformanceCounter();
    return true;
}

void WindowFrontend::DrawView(engine::World& world, int width, int height) {
    _renderer.Render(world, width, height, engine::VrDisplay::output());
}

WindowFrontend::~WindowFrontend() {
    // Sources may still name the device; put the recording one back before SDL goes.
    if (_audio) engine::AudioDevice::SetCurrent(nullptr);
    if (_options.mouseLook) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void WindowFrontend::LeaveForExit() {
    // A sound device still opening is of no use any more; the exit need not wait for it.
    _audioOpener.AbandonForExit();
}

void WindowFrontend::PollAudio() {
    std::unique_ptr<engine::gl::SdlAudioDevice> device;
    std::string error;
    if (!_audioOpener.Poll(device, error)) return;
    if (device) {
        engine::AudioDevice::SetCurrent(std::move(device));
        _audio = true;
    } else {
        engine::Log::Info(engine::Fmt("{0}; sounds are not played", error));
    }
}

void WindowFrontend::RequestScreenshot(const std::string& path) {
    _screenshotPath = path;
    _screenshotError.clear();
}

void WindowFrontend::DropFile(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    e.drop.windowID = _window.sdlWindow() ? SDL_GetWindowID(_window.sdlWindow()) : 0;
    if (SDL_PushEvent(&e) != 1) SDL_free(e.drop.file);
}

void WindowFrontend::TurnHead(float dYaw, float dPitch) {
    if (dYaw == 0 && dPitch == 0) return;
    platform::HeadPose::SetYawPitch(
        platform::HeadPose::yaw() + dYaw,
        std::clamp(platform::HeadPose::pitch() + dPitch, -89.0f, 89.0f));
}

void WindowFrontend::HandleEvents(engine::World& world, bool& quit) {
    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    _window.WindowSize(winW, winH);
    _window.DrawableSize(drawW, drawH);
    const float sx = winW > 0 ? static_cast<float>(drawW) / static_cast<float>(winW) : 1.0f;
    const float sy = winH > 0 ? static_cast<float>(drawH) / static_cast<float>(winH) : 1.0f;
    // Pixels of the drawable, origin at the lower left.
    auto toPixels = [&](int x, int y, float& px, float& py) {
        px = static_cast<float>(x) * sx;
        py = static_cast<float>(winH - y) * sy;
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    std::string path = e.drop.file;
                    SDL_free(e.drop.file);
                    if (_options.onDropFile) _options.onDropFile(world, path);
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        _arrowLeft = _arrowRight = _arrowUp = _arrowDown = false;
                        if (!world.paused()) {
                            world.SetPaused(true);
                            _pausedByWindow = true;
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        // Only undo our own pause: a script's pause stays.
                        if (_pausedByWindow) {
                            world.SetPaused(false);
                            _pausedByWindow = false;
                        }
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        if (down) quit = true;
                        break;
                    case SDLK_F12:
                        if (down) RequestScreenshot(F12Name());
                        break;
                    case SDLK_s:
                        if (down) platform::Accelerometer::Shake();
                        break;
                    case SDLK_RETURN:
                    case SDLK_SPACE:
                        engine::Input::SetButton("Submit", down);
                        break;
                    case SDLK_LCTRL:
                        engine::Input::SetButton("Fire1", down);
                        break;
                    case SDLK_LEFT:
                        _arrowLeft = down;
                        break;
                    case SDLK_RIGHT:
                        _arrowRight = down;
                        break;
                    case SDLK_UP:
                        _arrowUp = down;
                        break;
                    case SDLK_DOWN:
                        _arrowDown = down;
                        break;
                    default:
                        break;
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                float px = 0, py = 0;
                toPixels(e.motion.x, e.motion.y, px, py);
                engine::Input::SetMousePosition(px, py);
                if (_options.mouseLook || (e.motion.state & SDL_BUTTON_RMASK))
                    TurnHead(static_cast<float>(e.motion.xrel) * MOUSE_DEGREES_PER_PIXEL,
                             static_cast<float>(e.motion.yrel) * MOUSE_DEGREES_PER_PIXEL);
                if (e.motion.state & SDL_BUTTON_LMASK) platform::TouchPad::Move(px, py);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                float px = 0, py = 0;
                toPixels(e.button.x, e.button.y, px, py);
                engine::Input::SetMousePosition(px, py);
                int index = e.button.button == SDL_BUTTON_LEFT     ? 0
                            : e.button.button == SDL_BUTTON_RIGHT  ? 1
                            : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : -1;
                if (index >= 0) engine::Input::SetMouseButton(index, down);
                if (index == 0) {
                    engine::Input::SetButton("Fire1", down);
                    if (down) {
                        platform::TouchPad::Press(px, py);
                    } else {
                        platform::TouchPad::Release(px, py);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

bool WindowFrontend::Frame(engine::World& world) {
    const uint64_t frameStart = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double dt = static_cast<double>(frameStart - _lastCounter) / freq;
    _lastCounter = frameStart;
    // The first frame's time is the start-up, not a frame.
    if (_firstFrameShown) _frameTimes.Add(dt);
    dt = std::clamp(dt, 0.0, MAX_FRAME_SECONDS);

    _frameCost.BeginFrame();

    PollAudio();
    engine::Input::BeginFrame();
    bool quit = false;
    HandleEvents(world, quit);

    // Held arrows come from the key events (SDL releases held keys when focus goes), so
    // events pushed by tests turn the head the same way as real keys.
    const float step = KEY_DEGREES_PER_SECOND * static_cast<float>(dt);
    TurnHead(static_cast<float>(_arrowRight - _arrowLeft) * step,
             static_cast<float>(_arrowDown - _arrowUp) * step);
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    engine::Input::SetAxis("Horizontal",
                           static_cast<float>(keys[SDL_SCANCODE_D] - keys[SDL_SCANCODE_A]));

    // The VR layer decides the output; the renderer reads the engine's copy.
    engine::VrDisplay::SetStereo(platform::VrLayer::stereo());
    engine::VrDisplay::SetEyeTextureScale(platform::VrLayer::eyeTextureScale());

    int w = 0, h = 0;
    _window.DrawableSize(w, h);
    engine::Screen::SetSize(w, h);
    BeforeStep(world);

    if (_frameCost.active() && _frameCost.empty()) {
        // A world holding nothing, drawn through the same output. It is the current world while
        // it lives (a few microseconds of the frame), so it is made only after everything above
        // has read the application's.
        const engine::RenderOutput output = engine::VrDisplay::output();
        engine::World blank;
        _renderer.Render(blank, w, h, output);
    } else {
        world.Step(dt);
        DrawView(world, w, h);
    }
    if (!_screenshotPath.empty()) {
        std::string path = std::move(_screenshotPath);
        _screenshotPath.clear();
        TakeScreenshot(path, w, h);
    }
    _window.Swap();
    _frameCost.EndFrame(_renderer.stats().glCalls, _renderer.stats().drawCalls);
    if (!_firstFrameShown) {
        // The log's time stamp on this line is the start-up time.
        _firstFrameShown = true;
        engine::Log::Info("first frame shown");
    }

    // Without vsync (or where it does not hold the swap, as under Xvfb) keep to the frame rate.
    const int fps = world.targetFrameRate() > 0 ? world.targetFrameRate() : 60;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
    const double left = 1.0 / fps - spent;
    if (left > 0.001 && !paced()) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    return !quit;
}

void WindowFrontend::TakeScreenshot(const std::string& path, int width, int height) {
    std::vector<uint8_t> rgba;
    engine::gl::GlRenderer::ReadPixels(width, height, rgba);
    engine::Status written = engine::gl::WritePng(path, width, height, rgba);
    ++_screenshotsTaken;
    if (!written) {
        _screenshotError = written.error();
        engine::Log::Error(engine::Fmt("screenshot failed: {0}", written.error()));
        return;
    }
    _screenshotError.clear();
    engine::Log::Info(engine::Fmt("screenshot saved to {0}", path));
}

namespace {
// Joins the executable's front ends when it starts.
const bool registered =
    (RegisterWindowFrontend(
         [](const FrontendOptions& options, std::string& reason) -> std::unique_ptr<Frontend> {
             return WindowFrontend::Create(options, reason);
         },
         [] { engine::gl::StartGlDriverPreload(); }),
     true);
}  // namespace

// Mesa, X, D-Bus and fontconfig keep allocations for the life of the process; leak checks of
// sanitizer builds should not count them as ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:swrast_dri\n"
           "leak:libgallium\nleak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdrm\n"
           "leak:libglapi\nleak:libdbus\nleak:libopenxr_loader\nleak:libopenxr_monado\nleak:libXrApiLayer\n";
}
