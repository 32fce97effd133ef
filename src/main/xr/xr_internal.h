#pragma once
// The session's OpenXR side, shared by the session's and the actions' sources of this folder.
#include <epoxy/egl.h>
#include <epoxy/glx.h>

#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_XLIB
#define XR_USE_PLATFORM_EGL
#define XR_USE_TIMESPEC
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
#include <time.h>

#include <string>
#include <vector>

#include "main/xr/xr_frame_stats.h"
#include "main/xr/xr_session.h"

namespace xr {

// "XR_ERROR_RUNTIME_UNAVAILABLE" style names, known without an instance.
const char* ResultName(XrResult result);

struct Swapchain {
    XrSwapchain handle = XR_NULL_HANDLE;
    int width = 0, height = 0;
    std::vector<XrSwapchainImageOpenGLKHR> images;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    uint32_t acquired = 0;
    bool holding = false;
};

struct Session::Impl {
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    XrSession session = XR_NULL_HANDLE;
    XrSpace local = XR_NULL_HANDLE;
    XrSpace view = XR_NULL_HANDLE;
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    bool running = false;
    bool everReady = false;
    bool lost = false;
    bool egl = false;
    std::string lostReason;
    std::string runtime;
    std::vector<std::string> extensions;
    XrViewConfigurationView configViews[2]{};
    Swapchain swapchains[2];
    XrView views[2]{};
    XrCompositionLayerProjectionView layerViews[2]{};
    bool frameBegun = false;
    XrTime lastTime = 0;
    int64_t framesEnded = 0;
    // The frames' timing, where the runtime converts its times to the monotonic clock.
    PFN_xrConvertTimeToTimespecTimeKHR toTimespec = nullptr;
    timespec frameWaited{};
    XrTime predicted = 0;
    FrameStats stats;
    bool summaryLogged = false;
    // The head in the local space at this frame's display time (the eyes' reference).
    XrPosef head{{0, 0, 0, 1}, {0, 0, 0}};

    // The movie's own layer (xr_movie_layer.cpp): its swapchain, kept while the picture's size
    // stays, and whether this frame shows it.
    Swapchain movie;
    int64_t colorFormat = 0;
    bool movieReleased = false;  // an image was handed back, so the layer has one to show
    bool movieShown = false;
    bool movieLogged = false;
    MovieLayer movieLayer;
    XrCompositionLayerEquirect2KHR movieLayers[2]{};
    int movieLayerCount = 0;

    // The action set (xr_actions.cpp).
    XrActionSet actionSet = XR_NULL_HANDLE;
    XrAction selectAction = XR_NULL_HANDLE;
    XrAction stickAction = XR_NULL_HANDLE;
    XrAction recentreAction = XR_NULL_HANDLE;
    ControllerState controller;

    bool Has(const char* extension) const;
    // Marks the session lost when r failed; true when it succeeded.
    bool Check(XrResult r, const char* what);
    void Lose(const std::string& reason);
    void DestroySession();
    void DestroyMovie();
    // The movie's layers for this frame (movieLayers, movieLayerCount), from movieLayer.
    void MakeMovieLayers();
    bool MakeActions(std::string& reason);
    void SyncActions();
    void DestroyActions();
};

}  // namespace xr
