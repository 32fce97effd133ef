#pragma once
// A headset reached through the OpenXR loader: the instance and system, then a session on the
// window's OpenGL context with one swapchain per eye, driven by the runtime's frame timing. The
// OpenXR headers stay in this folder's sources; callers see plain engine types.
//
// The runtime's space is right-handed with -z ahead; the scene's is left-handed with +z ahead:
// poses cross over with z mirrored.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/transform.h"
#include "engine/gl/gl_renderer.h"

namespace xr {

// What one frame of the session asks for.
struct FrameViews {
    // False while the runtime does not want pictures (the frame is still ended, empty).
    bool render = false;
    int count = 0;
    engine::gl::EyeView eyes[2];
    // The head's turn in the scene, when the runtime knows it this frame.
    bool headValid = false;
    engine::Quat head{1, 0, 0, 0};
    int64_t predictedDisplayTime = 0;
};

// The movie as a layer of its own: a picture of the whole equirectangular frame (both eyes'
// halves of a stereo movie) that the runtime samples at its own rate, so the app draws it once
// per new picture instead of once per eye and frame.
struct MovieLayer {
    // 0 mono, 1 top-bottom (the left eye's half on top), 2 side-by-side (the left eye's on the
    // left).
    int stereo = 0;
    // The front half of the sphere (180) instead of all of it (360).
    bool half = false;
    // The movie's turn relative to the head (the camera) in the scene.
    engine::Quat inHead{1, 0, 0, 0};
};

// The controller's state this frame, from the action set.
struct ControllerState {
    bool select = false;       // held
    bool recentre = false;     // pressed this frame
    engine::Vec2 stick{0, 0};  // the thumbstick or the track pad, -1..1 each way
};

// True when the loader would find a runtime: XR_RUNTIME_JSON names one, or an
// active_runtime.json is in one of the places the loader looks. Lets the head-mounted rig ask
// for the headset without the loader's own complaints where none is installed.
bool RuntimeInstalled();

class Session {
  public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The instance and the head-mounted system. Null with reason (the loader's or the runtime's
    // error named) when no runtime answers or it has no headset.
    static std::unique_ptr<Session> Connect(std::string& reason);
    // The runtime names an EGL binding; without it the window's context must come through GLX.
    bool offersEgl() const;
    std::string runtimeName() const;

    // Creates the session on the current OpenGL context (EGL or GLX, as egl says), the spaces,
    // the swapchains and the action set. False with reason.
    bool Start(bool egl, std::string& reason);

    // Handles the runtime's events. Call once a frame before anything else.
    void PollEvents();
    // Running: between the runtime's ready and its stopping; frames go through WaitFrame then.
    bool running() const;
    // The runtime gives the app input (focused).
    bool focused() const;
    // The session or the instance is gone (loss pending, exiting, a lost instance, a failed
    // call): the caller drops the session and goes on in the window. reason says why.
    bool lost() const;
    const std::string& lostReason() const;
    // True once the session has been ready at least once.
    bool everReady() const;

    // xrWaitFrame and xrBeginFrame, then the views located at the predicted display time and
    // the eyes' images acquired. False when the frame could not begin (see lost()).
    bool BeginFrame(FrameViews& views);
    // Releases the images and submits the projection layer (or nothing when !views.render).
    void EndFrame(const FrameViews& views);

    // The runtime takes an equirect layer (XR_KHR_composition_layer_equirect2).
    bool offersEquirect() const;
    // Acquires the next image of the movie's swapchain, made (again) at width x height, and
    // returns a framebuffer drawing into it; 0 when it cannot (see lost()).
    unsigned BeginMoviePicture(int width, int height);
    // Hands the picture drawn since BeginMoviePicture to the runtime.
    void EndMoviePicture();
    // Lets the movie's swapchain go (no movie on show): its images are the size of the movie's
    // frames, a few hundred megabytes for an 8K one.
    void DropMoviePicture();
    // This frame shows the movie as its own layer, under the eyes' pictures (whose clear
    // parts, alpha 0, let it through). Call between BeginFrame and EndFrame.
    void ShowMovie(const MovieLayer& layer);

    // Logs the frames submitted and their timing, once (the end of the session does it too).
    void LogSummary();
    // The frames' timing so far (docs/xr.md), or empty where the runtime cannot convert its
    // times to the monotonic clock.
    std::string timingSummary() const;

    // The actions, synchronised when focused.
    ControllerState controller() const;
    // The local space made anew, turned so that the head's current heading is straight ahead.
    void Recentre();

    struct Impl;

  private:
    Session();
    std::unique_ptr<Impl> _impl;
};

}  // namespace xr
