#pragma once
// The headset front end: the window's front end (its events, sound, screenshots and script
// commands) with an OpenXR session beside it. While the session runs, the runtime paces the
// frames (xrWaitFrame), its head pose turns the head, each eye is drawn with the runtime's
// field of view into its swapchain, and the window mirrors the left eye's view. The 360 movie
// goes to the runtime as an equirect layer of its own where it takes one. The session's states
// pause and resume the world: anything short of focused pauses it, focused again resumes. When
// no runtime answers, the session fails or is lost, the same front end goes on as the window,
// the world untouched (a movie keeps its place).
//
// The controller: select presses as the touch pad's tap (and "Fire1") at the view's centre,
// where the gaze cursor is; a push of the stick or track pad is a swipe that way; recentre
// turns the runtime's local space so that the current heading is ahead.
#include <memory>
#include <string>

#include "main/window_frontend.h"
#include "main/xr/xr_movie_picture.h"
#include "main/xr/xr_movie_source.h"
#include "main/xr/xr_session.h"

class XrFrontend : public WindowFrontend {
  public:
    // asked: the user named the headset, so its absence is a warning rather than a note.
    static std::unique_ptr<XrFrontend> Create(const FrontendOptions& options, bool asked,
                                              std::string& reason);
    ~XrFrontend() override;

    const char* name() const override { return _session ? "xr" : "window"; }
    bool headsetActive() const { return _session != nullptr; }
    void LeaveForExit() override;

  protected:
    void BeforeStep(engine::World& world) override;
    void DrawView(engine::World& world, int width, int height) override;
    bool paced() const override { return _session && _session->running(); }

  private:
    XrFrontend() = default;
    // Drops the session and goes on in the window, with one log line saying why.
    void FallBack(engine::World* world, std::string reason);
    void SetPaused(engine::World& world, bool paused);
    void MapController(engine::World& world);
    void DrawMirror(engine::World& world, int width, int height);
    // The 360 movie to the runtime as its own layer, where it takes one: its picture drawn
    // when new. False when this frame's eyes must draw the movie themselves.
    bool SendMovie(engine::World& world, xr::MovieSource& movie);
    // The eyes drawn over a clear of alpha 0 without the movie's sphere.
    void RenderEyesOverMovie(engine::World& world, engine::Renderer& sphere);

    std::unique_ptr<xr::Session> _session;
    xr::MoviePicture _moviePicture;
    // The picture in the movie's swapchain: its serial and tint (0: none yet).
    uint64_t _movieSerial = 0;
    engine::Color _movieTint{0, 0, 0, 0};
    // The movie's layer is wanted (offered and not turned off); false after a failed draw.
    bool _movieLayer = false;

    xr::FrameViews _views;
    bool _frameOpen = false;
    bool _pausedByHeadset = false;
    bool _wasFocused = false;
    bool _select = false;
    bool _stickOut = false;
    double _waitedForReady = 0;
    uint64_t _lastCounter = 0;
};
