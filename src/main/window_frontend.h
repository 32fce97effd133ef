#pragma once
// The windowed front end: an SDL2 window with the OpenGL renderer, real time at the world's
// target frame rate (vsync where the display offers it), desktop input mapped onto the engine's
// input, the head pose and the shake, the SDL sound device, and screenshots.
//
// Input: left mouse button = the primary pointer (2D touches, the head-mounted touch pad) and
// "Fire1"; mouse movement with the right button held (always with --mouse-look) and the arrow
// keys turn the head; A/D = the "Horizontal" axis; Return/Space = "Submit"; S = shake;
// F12 = screenshot; F/F11 = full screen; a file dropped onto the window is played
// (FrontendOptions::onDropFile); Esc leaves full screen, else quits, as closing the window does.
// In the viewer (FrontendOptions::onPlayerKey) the movie keys go there instead and the arrows
// seek. Hiding, minimising or losing focus pauses the application; coming back resumes it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gl/gl_renderer.h"
#include "engine/gl/picture_signature.h"
#include "engine/sdl_frontend/gl_window.h"
#include "engine/sdl_frontend/sdl_audio_device.h"
#include "main/frame_cost.h"
#include "main/frame_times.h"
#include "main/frontend.h"

namespace engine {
class AudioDevice;
}

class WindowFrontend : public Frontend {
  public:
    static std::unique_ptr<WindowFrontend> Create(const FrontendOptions& options,
                                                  std::string& reason);
    ~WindowFrontend() override;

    const char* name() const override { return "window"; }
    engine::ClockConfig clock() const override { return kWindowClock; }
    bool Frame(engine::World& world) override;
    void LeaveForExit() override;

    // Writes a PNG of the next drawn frame. Done (with error empty on success) after that frame.
    void RequestScreenshot(const std::string& path);
    bool screenshotPending() const { return !_screenshotPath.empty(); }
    const std::string& lastScreenshotError() const { return _screenshotError; }
    int64_t screenshotsTaken() const { return _screenshotsTaken; }
    // Measures the next frames' cost (see FrameCostMeter); done when frameCost().finished() grows.
    void MeasureFrames(int frames, bool empty) { _frameCost.Start(frames, empty); }
    const FrameCostMeter& frameCost() const { return _frameCost; }
    // Puts a drop of this file in the window's event queue, as a file manager would.
    void DropFile(const std::string& path);
    // The time from each frame's start to the next one's.
    FrameTimes& frameTimes() { return _frameTimes; }
    // Frames run (world steps) and of them the frames drawn and swapped: a frame whose picture
    // would be the one on screen already is neither (see Frame).
    int64_t framesRun() const { return _framesRun; }
    int64_t framesPresented() const { return _framesPresented; }
    // The GL objects held for what still exists: the copies of textures and meshes that are gone
    // are dropped first (the renderer does that only every so many frames).
    engine::gl::ResourceCounts glResourceCounts() {
        _renderer.resources().Purge();
        return _renderer.resourceCounts();
    }

  protected:
    WindowFrontend() = default;
    // Opens the window and the renderer (a front end built on this one calls it itself).
    bool Open(const FrontendOptions& options, bool vsync, std::string& reason);
    // Called after the frame's input, before the world's step.
    virtual void BeforeStep(engine::World&) {}
    // Draws the stepped world into the window's drawable of width x height pixels.
    virtual void DrawView(engine::World& world, int width, int height);
    // True when something else (a headset's runtime) holds the frames to its rate.
    virtual bool paced() const { return false; }
    // True when this frame must be drawn and swapped even if nothing in it changed. A view that
    // tracks a head draws every frame; the desktop window draws when its picture changes.
    virtual bool drawsEveryFrame() const { return paced(); }
    engine::gl::GlRenderer& renderer() { return _renderer; }
    engine::sdl::GlWindow& window() { return _window; }

  private:
    void HandleEvents(engine::World& world, bool& quit);
    // False when the stepped world would draw the picture the window shows already.
    bool PictureChanged(engine::World& world, int width, int height);
    void TurnHead(float dYaw, float dPitch);
    void TakeScreenshot(const std::string& path, int width, int height);
    // Installs the sound device once its open on the side has finished; true on that frame.
    bool PollAudio();
    bool fullscreen() const;
    float MainFieldOfView() const;
    // Hands the mouse to the viewer; true when it took it.
    bool Pointer(engine::World& world, PointerEvent::Kind kind, float x, float y);
    void SetFullscreen(bool on);
    // Hiding, minimising or leaving the window pauses the application; coming back resumes it.
    void PauseForWindow(engine::World& world);
    void ResumeForWindow(engine::World& world);

    engine::sdl::GlWindow _window;
    engine::gl::GlRenderer _renderer;
    FrontendOptions _options;
    uint64_t _lastCounter = 0;
    bool _pausedByWindow = false;
    bool _firstFrameShown = false;
    std::string _screenshotPath;
    std::string _screenshotError;
    int64_t _screenshotsTaken = 0;
    FrameCostMeter _frameCost;
    bool _audio = false;
    FrameTimes _frameTimes;
    engine::gl::PictureSignature _signature;
    uint64_t _shownPicture = 0;  // the signature of what the window shows (with _pictureShown)
    bool _pictureShown = false;
    bool _eventsThisFrame = false;
    int64_t _framesRun = 0;
    int64_t _framesPresented = 0;
    // Declared after the window: destroyed (and so finished) before SDL goes.
    engine::sdl::SdlAudioOpener _audioOpener;
    // The left button: a press is a click until it travels kDragPixels, then a drag that looks.
    float _leftTravel = 0;
    bool _leftDrag = false;
    bool _pointerTaken = false;         // the viewer took the left press (scrubbing its bar)
    std::optional<float> _fieldOfView;  // the viewer's zoom, once the wheel turned
    bool _arrowLeft = false, _arrowRight = false, _arrowUp = false, _arrowDown = false;
};
