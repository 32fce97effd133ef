#include "main/xr/xr_frontend.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_calls.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/input.h"
#include "engine/video/media_player.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/head_pose.h"

namespace {

// A runtime that has not made the session ready by then counts as not answering.
constexpr double kReadyWaitSeconds = 5.0;
// The stick counts as pushed past this, and back at rest below the second.
constexpr float kStickPushed = 0.7f;
constexpr float kStickAtRest = 0.3f;
// A swipe made from the stick moves this share of the window's width.
constexpr float kSwipeShare = 0.25f;

// The runtime's start (the instance and the system) on a thread of its own, waited for a
// bounded time: a runtime that hangs there (a service that accepts and never answers) must not
// hold the app. A thread still waiting when the time is up is left to it; it owns what it makes
// and drops it when the runtime answers at last.
constexpr auto kConnectWait = std::chrono::seconds(5);

std::unique_ptr<xr::Session> ConnectWithin(std::string& why) {
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        std::unique_ptr<xr::Session> session;
        std::string why;
    };
    auto pending = std::make_shared<Pending>();
    std::thread([pending] {
        std::string reason;
        std::unique_ptr<xr::Session> session = xr::Session::Connect(reason);
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->finished = true;
        if (!pending->abandoned) {
            pending->session = std::move(session);
            pending->why = std::move(reason);
        }
        pending->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (!pending->done.wait_for(lock, kConnectWait, [&] { return pending->finished; })) {
        pending->abandoned = true;
        why = "the OpenXR runtime did not answer within 5 s";
        return nullptr;
    }
    why = std::move(pending->why);
    return std::move(pending->session);
}

}  // namespace

std::unique_ptr<XrFrontend> XrFrontend::Create(const FrontendOptions& options, bool asked,
                                               std::string& reason) {
    std::unique_ptr<XrFrontend> f(new XrFrontend());
    std::string why;
    std::unique_ptr<xr::Session> session;
    if (asked || xr::RuntimeInstalled()) {
        session = ConnectWithin(why);
    } else {
        why = "no OpenXR runtime is installed";
    }
    // On X the context comes through GLX: every runtime (and the validation layer) knows that
    // binding, while the EGL one is an extension few offer. Where the window can only be EGL
    // (Wayland), the runtime must name that binding.
    if (session) setenv("SDL_VIDEO_X11_FORCE_EGL", "0", 1);
    if (!f->Open(options, !session, reason)) return nullptr;
    if (session && f->window().egl() && !session->offersEgl()) {
        why = "the window's context is EGL and the runtime has no EGL binding (XR_MNDX_egl_enable)";
        session.reset();
    }
    if (session && !session->Start(f->window().egl(), why)) session.reset();
    if (!session) {
        const std::string line = engine::Fmt("headset: {0}; showing the window", why);
        if (asked) {
            engine::Log::Warning(line);
        } else {
            engine::Log::Info(line);
        }
        return f;
    }
    // The runtime's frame timing holds the frames; the window's swap must not wait as well.
    SDL_GL_SetSwapInterval(0);
    // The movie as a layer of its own where the runtime takes one; SPHERECAST_XR_EQUIRECT=0
    // keeps it in the eyes' pictures.
    const char* equirect = std::getenv("SPHERECAST_XR_EQUIRECT");
    const bool turnedOff = equirect && std::string(equirect) == "0";
    f->_movieLayer = session->offersEquirect() && !turnedOff;
    engine::Log::Info(engine::Fmt(
        "headset: the 360 movie goes {0}",
        f->_movieLayer ? "to an equirect layer"
                       : (turnedOff ? "into the eyes' pictures (the equirect layer is turned off)"
                                    : "into the eyes' pictures (the runtime offers no equirect "
                                      "layer)")));
    f->_session = std::move(session);
    f->_lastCounter = SDL_GetPerformanceCounter();
    return f;
}

XrFrontend::~XrFrontend() {
    if (_session && _frameOpen) _session->EndFrame(_views);
    _session.reset();
}

void XrFrontend::LeaveForExit() {
    WindowFrontend::LeaveForExit();
    // A release build ends the process without taking the front end down.
    if (_session) _session->LogSummary();
}

void XrFrontend::FallBack(engine::World* world, std::string reason) {
    if (!_session) return;
    if (_frameOpen) _session->EndFrame(_views);
    _frameOpen = false;
    _session.reset();
    engine::Log::Warning(engine::Fmt("headset: {0}; showing the window", reason));
    if (world) SetPaused(*world, false);
    if (_select) {
        engine::Input::SetButton("Fire1", false);
        _select = false;
    }
    if (window().vsync()) SDL_GL_SetSwapInterval(1);
}

void XrFrontend::SetPaused(engine::World& world, bool paused) {
    if (paused) {
        if (!world.paused()) {
            world.SetPaused(true);
            _pausedByHeadset = true;
            engine::Log::Info("headset: paused while the session is not focused");
        }
    } else if (_pausedByHeadset) {
        // Only undo our own pause: a script's or the window's stays.
        world.SetPaused(false);
        _pausedByHeadset = false;
        engine::Log::Info("headset: resumed");
    }
}

void XrFrontend::BeforeStep(engine::World& world) {
    if (!_session) return;
    if (_frameOpen) {
        // A frame drawn without the view (the frame-cost meter's blank world) still ends.
        _views.render = false;
        _session->EndFrame(_views);
        _frameOpen = false;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - _lastCounter) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = now;

    _session->PollEvents();
    if (_session->lost()) return FallBack(&world, _session->lostReason());
    if (!_session->running()) {
        if (!_session->everReady()) {
            _waitedForReady += dt;
            if (_waitedForReady > kReadyWaitSeconds)
                return FallBack(&world, "the runtime did not start the session within 5 s");
        } else {
            // Stopped by the runtime: the world waits for it to come back.
            SetPaused(world, true);
        }
        return;
    }
    if (!_session->BeginFrame(_views)) {
        if (_session->lost()) FallBack(&world, _session->lostReason());
        return;
    }
    _frameOpen = true;
    if (_views.headValid) platform::HeadPose::SetRotation(_views.head);
    // The way up to focus at the start is no pause; leaving focus later is.
    if (_session->focused()) _wasFocused = true;
    if (_wasFocused) SetPaused(world, !_session->focused());
    MapController(world);
}

void XrFrontend::MapController(engine::World& world) {
    (void)world;
    const xr::ControllerState c =
        _session->focused() ? _session->controller() : xr::ControllerState{};
    int w = 0, h = 0;
    window().DrawableSize(w, h);
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    if (c.select != _select) {
        _select = c.select;
        engine::Input::SetButton("Fire1", c.select);
        if (c.select) {
            platform::TouchPad::Press(cx, cy);
            engine::Log::Info("headset: select pressed");
        } else {
            platform::TouchPad::Release(cx, cy);
            engine::Log::Info("headset: select released");
        }
    }
    const float length = std::hypot(c.stick.x, c.stick.y);
    if (!_stickOut && length > kStickPushed) {
        _stickOut = true;
        const float d = kSwipeShare * static_cast<float>(w) / length;
        const float x = cx + c.stick.x * d, y = cy + c.stick.y * d;
        platform::TouchPad::Press(cx, cy);
        platform::TouchPad::Move(x, y);
        platform::TouchPad::Release(x, y);
    } else if (_stickOut && length < kStickAtRest) {
        _stickOut = false;
    }
    if (c.recentre) _session->Recentre();
}

void XrFrontend::DrawMirror(engine::World& world, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    if (!_views.render || width <= 0 || height <= 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The left eye's view drawn again, straight into the window: reading the eye's image back
    // would wait for the driver to finish drawing it, inside the frame's time. The middle of
    // its field of view at the window's shape.
    engine::gl::EyeView view = _views.eyes[0];
    view.framebuffer = 0;
    view.width = width;
    view.height = height;
    const engine::Vec2 centre = (view.tanMin + view.tanMax) * 0.5f;
    engine::Vec2 half = (view.tanMax - view.tanMin) * 0.5f;
    const float window = static_cast<float>(width) / static_cast<float>(height);
    if (half.x / half.y > window) {
        half.x = half.y * window;
    } else {
        half.y = half.x / window;
    }
    view.tanMin = centre - half;
    view.tanMax = centre + half;
    renderer().RenderEyes(world, &view, 1);
}

void XrFrontend::DrawView(engine::World& world, int width, int height) {
    if (!_session) return WindowFrontend::DrawView(world, width, height);
    if (!_frameOpen) {
        // Between the runtime's stop and its ready again: the window shows the world.
        return WindowFrontend::DrawView(world, width, height);
    }
    if (_views.render) {
        // Found anew each frame: the sphere is not kept across frames.
        xr::MovieSource movie;
        if (SendMovie(world, movie)) {
            RenderEyesOverMovie(world, *movie.sphere);
        } else {
            renderer().RenderEyes(world, _views.eyes, _views.count);
        }
    }
    DrawMirror(world, width, height);
    _session->EndFrame(_views);
    _frameOpen = false;
    if (_session->lost()) FallBack(&world, _session->lostReason());
}

bool XrFrontend::SendMovie(engine::World& world, xr::MovieSource& movie) {
    if (!_movieLayer) return false;
    if (!xr::FindMovie(world, movie)) {
        if (_movieSerial != 0) {
            _session->DropMoviePicture();
            _movieSerial = 0;
        }
        return false;
    }
    if (movie.serial != _movieSerial || !(movie.tint == _movieTint)) {
        const unsigned fb = _session->BeginMoviePicture(movie.width, movie.height);
        if (!fb) return false;
        engine::gl::GlResources& res = renderer().resources();
        const unsigned planes[3] = {res.Texture(movie.player->planeTexture(0)),
                                    res.Texture(movie.player->planeTexture(1)),
                                    res.Texture(movie.player->planeTexture(2))};
        std::string error;
        const bool drawn =
            _moviePicture.Draw(fb, movie.width, movie.height, planes, movie.tint, error);
        _session->EndMoviePicture();
        if (!drawn) {
            _movieLayer = false;
            engine::Log::Warning(
                engine::Fmt("headset: {0}; the movie goes into the eyes' pictures", error));
            return false;
        }
        _movieSerial = movie.serial;
        _movieTint = movie.tint;
    }
    _session->ShowMovie(movie.layer);
    return true;
}

void XrFrontend::RenderEyesOverMovie(engine::World& world, engine::Renderer& sphere) {
    // Clear to nothing, so that the runtime shows the movie wherever the eyes draw nothing; the
    // cameras then keep that clear (their depth is cleared as they need it).
    for (int eye = 0; eye < _views.count; ++eye) {
        glBindFramebuffer(GL_FRAMEBUFFER, _views.eyes[eye].framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, _views.eyes[eye].width, _views.eyes[eye].height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine::Camera* camera = engine::Camera::main();
    const engine::CameraClearFlags flags =
        camera ? camera->clearFlags : engine::CameraClearFlags::Depth;
    if (camera && (flags == engine::CameraClearFlags::SolidColor ||
                   flags == engine::CameraClearFlags::Skybox))
        camera->clearFlags = engine::CameraClearFlags::Depth;
    sphere.setEnabled(false);
    renderer().RenderEyes(world, _views.eyes, _views.count);
    sphere.setEnabled(true);
    if (camera) camera->clearFlags = flags;
}

namespace {
const bool registered =
    (RegisterHeadsetFrontend([](const FrontendOptions& options, bool asked,
                                std::string& reason) -> std::unique_ptr<Frontend> {
         return XrFrontend::Create(options, asked, reason);
     }),
     true);
}  // namespace
