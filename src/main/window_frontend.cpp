#include "main/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>

#include "engine/audio/audio_device.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/screenshot.h"
#include "engine/render/camera.h"
#include "engine/sdl_frontend/gl_driver_preload.h"
#include "engine/sdl_frontend/sdl_audio_device.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/head_pose.h"
#include "platform/vr/pointer_gaze.h"
#include "platform/vr/vr_layer.h"

namespace {

// The same angle for a pixel across as up and down, whatever the zoom.
constexpr float kMouseDegreesPerPixel = 0.15f;
// A left-button press that travels further than this is a drag that looks, not a click.
constexpr float kDragPixels = 4.0f;
constexpr float kZoomStepDegrees = 5.0f;
constexpr float kMinFieldOfView = 30.0f;
constexpr float kMaxFieldOfView = 110.0f;
constexpr float kKeyDegreesPerSecond = 90.0f;
// A stall (a debugger, a slow disk) must not turn into one giant step.
constexpr double kMaxFrameSeconds = 0.25;

std::string F12Name() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "spherecast-%Y%m%d-%H%M%S.png", &tm);
    return buf;
}

// The viewer's keys. Seeking and the volume follow a held key (its repeats); the toggles take
// one press each.
std::optional<PlayerKey> PlayerKeyFor(SDL_Keycode key, bool shift, bool repeat) {
    std::optional<PlayerKey> held;
    switch (key) {
        case SDLK_LEFT:
            held = shift ? PlayerKey::Back30 : PlayerKey::Back5;
            break;
        case SDLK_RIGHT:
            held = shift ? PlayerKey::Forward30 : PlayerKey::Forward5;
            break;
        case SDLK_j:
            held = PlayerKey::Back10;
            break;
        case SDLK_l:
            held = PlayerKey::Forward10;
            break;
        case SDLK_UP:
            held = PlayerKey::VolumeUp;
            break;
        case SDLK_DOWN:
            held = PlayerKey::VolumeDown;
            break;
        default:
            break;
    }
    if (held) return held;
    // A held toggle key acts once (its repeats then fall to the window's own keys, which
    // ignore repeats).
    if (repeat) return std::nullopt;
    switch (key) {
        case SDLK_SPACE:
        case SDLK_k:
            return PlayerKey::PlayPause;
        case SDLK_m:
            return PlayerKey::Mute;
        case SDLK_r:
            return PlayerKey::Recentre;
        case SDLK_n:
            return PlayerKey::Next;
        case SDLK_p:
            return PlayerKey::Previous;
        case SDLK_HOME:
            return PlayerKey::ToStart;
        case SDLK_END:
            return PlayerKey::ToEnd;
        case SDLK_v:
            return PlayerKey::NextSubtitles;
        default:
            return std::nullopt;
    }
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
    engine::sdl::WindowOptions wo;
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
    engine::Log::Info(
        engine::Fmt("window: {0} frames run, {1} drawn", _framesRun, _framesPresented));
    // A sound device still opening is of no use any more; the exit need not wait for it.
    _audioOpener.AbandonForExit();
}

bool WindowFrontend::PollAudio() {
    std::unique_ptr<engine::sdl::SdlAudioDevice> device;
    std::string error;
    if (!_audioOpener.Poll(device, error)) return false;
    if (device) {
        engine::AudioDevice::SetCurrent(std::move(device));
        _audio = true;
    } else {
        engine::Log::Info(engine::Fmt("{0}; sounds are not played", error));
    }
    return true;
}

bool WindowFrontend::Pointer(engine::World& world, PointerEvent::Kind kind, float x, float y) {
    if (!_options.onPointer) return false;
    PointerEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    _window.DrawableSize(e.width, e.height);
    return _options.onPointer(world, e);
}

float WindowFrontend::MainFieldOfView() const {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->fieldOfView : 60.0f;
}

bool WindowFrontend::fullscreen() const {
    SDL_Window* w = _window.sdlWindow();
    return w &&
           (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void WindowFrontend::SetFullscreen(bool on) {
    SDL_Window* w = _window.sdlWindow();
    if (!w || on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::Warning(engine::Fmt("cannot change to {0}: {1}",
                                         on ? "full screen" : "a window", SDL_GetError()));
        return;
    }
    engine::Log::Info(on ? "window: full screen" : "window: windowed");
}

void WindowFrontend::PauseForWindow(engine::World& world) {
    _arrowLeft = _arrowRight = _arrowUp = _arrowDown = false;
    if (!world.paused()) {
        world.SetPaused(true);
        _pausedByWindow = true;
        engine::Log::Info("window: left; paused");
    }
}

void WindowFrontend::ResumeForWindow(engine::World& world) {
    // Only undo our own pause: a script's pause stays.
    if (_pausedByWindow) {
        world.SetPaused(false);
        _pausedByWindow = false;
        engine::Log::Info("window: back; resumed");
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
        _eventsThisFrame = true;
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
                    case SDL_WINDOWEVENT_LEAVE:
                        platform::PointerGaze::SetPointer(std::nullopt);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        PauseForWindow(world);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        ResumeForWindow(world);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                const bool viewerKeys = static_cast<bool>(_options.onPlayerKey);
                if (down && viewerKeys) {
                    const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                    if (auto key = PlayerKeyFor(e.key.keysym.sym, shift, e.key.repeat != 0)) {
                        _options.onPlayerKey(world, *key);
                        break;
                    }
                }
                if (down && e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        // Full screen is left first; the window's Esc quits.
                        if (down && fullscreen()) {
                            SetFullscreen(false);
                        } else if (down) {
                            quit = true;
                        }
                        break;
                    case SDLK_f:
                    case SDLK_F11:
                        if (down) SetFullscreen(!fullscreen());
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
                    // In the viewer they are movie keys (above); a key-up must not turn the head.
                    case SDLK_LEFT:
                        _arrowLeft = down && !viewerKeys;
                        break;
                    case SDLK_RIGHT:
                        _arrowRight = down && !viewerKeys;
                        break;
                    case SDLK_UP:
                        _arrowUp = down && !viewerKeys;
                        break;
                    case SDLK_DOWN:
                        _arrowDown = down && !viewerKeys;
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
                if (!_options.mouseLook) platform::PointerGaze::SetPointer(engine::Vec2(px, py));
                const bool left = (e.motion.state & SDL_BUTTON_LMASK) != 0;
                if (Pointer(
                        world,
                        left && _pointerTaken ? PointerEvent::Kind::Drag : PointerEvent::Kind::Move,
                        px, py) &&
                    left && _pointerTaken) {
                    break;
                }
                if (left && !_leftDrag) {
                    _leftTravel += std::abs(static_cast<float>(e.motion.xrel)) +
                                   std::abs(static_cast<float>(e.motion.yrel));
                    _leftDrag = _leftTravel > kDragPixels;
                }
                if (_options.mouseLook || (e.motion.state & SDL_BUTTON_RMASK) ||
                    (left && _leftDrag)) {
                    TurnHead(static_cast<float>(e.motion.xrel) * kMouseDegreesPerPixel,
                             static_cast<float>(e.motion.yrel) * kMouseDegreesPerPixel);
                }
                if (left) platform::TouchPad::Move(px, py);
                break;
            }
            case SDL_MOUSEWHEEL: {
                // The viewer zooms; the catalogue's views keep their own field of view.
                if (!_options.onPlayerKey || e.wheel.y == 0) break;
                const float now = _fieldOfView.value_or(MainFieldOfView());
                const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                _fieldOfView =
                    std::clamp(now - dir * static_cast<float>(e.wheel.y) * kZoomStepDegrees,
                               kMinFieldOfView, kMaxFieldOfView);
                engine::Log::Info(engine::Fmt("window: field of view {0} degrees",
                                              static_cast<int>(std::lround(*_fieldOfView))));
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
                if (index == 0 && down)
                    _pointerTaken = Pointer(world, PointerEvent::Kind::Press, px, py);
                // A press the viewer took (its bar) is no touch, click or look.
                if (index == 0 && _pointerTaken) {
                    if (!down) {
                        Pointer(world, PointerEvent::Kind::Release, px, py);
                        _pointerTaken = false;
                    }
                    break;
                }
                if (index >= 0) engine::Input::SetMouseButton(index, down);
                if (index == 0) {
                    engine::Input::SetButton("Fire1", down);
                    if (down) {
                        _leftTravel = 0;
                        _leftDrag = false;
                        platform::TouchPad::Press(px, py);
                        if (e.button.clicks == 2) SetFullscreen(!fullscreen());
                    } else {
                        platform::TouchPad::Release(px, py);
                        if (_leftDrag) {
                            engine::Log::Info(
                                engine::Fmt("window: looked by dragging, now yaw {0} pitch {1}",
                                            std::lround(platform::HeadPose::yaw()),
                                            std::lround(platform::HeadPose::pitch())));
                        } else if (!_options.mouseLook) {
                            platform::PointerGaze::Click();
                        }
                        _leftDrag = false;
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
    dt = std::clamp(dt, 0.0, kMaxFrameSeconds);

    _frameCost.BeginFrame();

    if (PollAudio() && _options.onAudioSettled) _options.onAudioSettled(world);
    engine::Input::BeginFrame();
    platform::PointerGaze::BeginFrame();
    bool quit = false;
    HandleEvents(world, quit);

    // Held arrows come from the key events (SDL releases held keys when focus goes), so
    // events pushed by tests turn the head the same way as real keys.
    const float step = kKeyDegreesPerSecond * static_cast<float>(dt);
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
    // The zoom holds for the whole run, over every file the viewer opens.
    if (_fieldOfView) {
        if (engine::Camera* camera = engine::Camera::main()) camera->fieldOfView = *_fieldOfView;
    }
    BeforeStep(world);

    bool draw = true;
    if (_frameCost.active() && _frameCost.empty()) {
        // A world holding nothing, drawn through the same output. It is the current world while
        // it lives (a few microseconds of the frame), so it is made only after everything above
        // has read the application's.
        const engine::RenderOutput output = engine::VrDisplay::output();
        engine::World blank;
        _renderer.Render(blank, w, h, output);
        _pictureShown = false;
    } else {
        world.Step(dt);
        // A frame that would draw what the window shows already is left undrawn and unswapped:
        // at 60 frames a second most frames of a 30 fps movie, a paused one or a menu at rest
        // repeat the one before. The step, and so every clock, runs all the same. Measured
        // frames and screenshots are always drawn.
        const bool changed = PictureChanged(world, w, h);
        draw = changed || drawsEveryFrame() || _frameCost.active() || !_screenshotPath.empty();
        if (draw) DrawView(world, w, h);
    }
    _eventsThisFrame = false;
    ++_framesRun;
    if (draw) {
        if (!_screenshotPath.empty()) {
            std::string path = std::move(_screenshotPath);
            _screenshotPath.clear();
            TakeScreenshot(path, w, h);
        }
        _window.Swap();
        ++_framesPresented;
    }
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

bool WindowFrontend::PictureChanged(engine::World& world, int width, int height) {
    uint64_t picture = _signature.Of(world);
    // What the window adds: its size, the output, whether text can be drawn yet, and input (an
    // event may uncover the window or change what only the next frames show).
    const engine::RenderOutput& output = engine::VrDisplay::output();
    const engine::ViewerParams& v = output.viewer;
    const float values[] = {static_cast<float>(width),
                            static_cast<float>(height),
                            output.stereo ? 1.0f : 0.0f,
                            output.eyeTextureScale,
                            v.k1,
                            v.k2,
                            v.interLensDistance,
                            v.screenToLensDistance,
                            v.fieldOfView,
                            v.screenWidth,
                            v.screenHeight,
                            v.eyeSeparation,
                            _renderer.fonts().Ready() ? 1.0f : 0.0f};
    for (float f : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        picture = (picture ^ bits) * 1099511628211ull;
    }
    const bool changed = !_pictureShown || _eventsThisFrame || picture != _shownPicture;
    _shownPicture = picture;
    _pictureShown = true;
    return changed;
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
         [] { engine::sdl::StartGlDriverPreload(); }),
     true);
}  // namespace

// Mesa, X, D-Bus and fontconfig keep allocations for the life of the process; leak checks of
// sanitizer builds should not count them as ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:swrast_dri\n"
           "leak:libgallium\nleak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdrm\n"
           "leak:libglapi\nleak:libdbus\nleak:libopenxr_loader\nleak:libopenxr_monado\nleak:"
           "libXrApiLayer\n";
}
