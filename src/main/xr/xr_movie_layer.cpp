// The movie's own layer: a swapchain holding the whole equirectangular picture, drawn when a new
// picture is on show, and one equirect layer per eye (one for both when the movie is mono) that
// the runtime samples for every frame it shows.
#include <cmath>
#include <numbers>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "main/xr/xr_internal.h"

namespace xr {

namespace {

// The runtime's turn for a scene turn: mirroring z maps (x, y, z, w) to (-x, -y, z, w) both ways.
XrQuaternionf RuntimeRotation(const engine::Quat& q) {
    // A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707): the same turn
    // seen with z reversed.
    return {-q.x, -q.y, q.z, q.w};
}

// glm's constructor takes w first while XrQuaternionf stores it last, so quaternions cross over by
// name and not by position.
glm::quat Glm(const XrQuaternionf& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

XrQuaternionf Xr(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

bool Session::offersEquirect() const {
    return _impl->Has(XR_KHR_COMPOSITION_LAYER_EQUIRECT2_EXTENSION_NAME);
}

// GL must be done with the images first; the callers run glFinish before this while a session
// exists. Both handles are reset, so a second call frees nothing twice, and clearing movieReleased
// keeps ShowMovie from showing a new swapchain that has no picture yet.
void Session::Impl::DestroyMovie() {
    Swapchain& s = movie;
    if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
    s.framebuffer = 0;
    if (s.handle != XR_NULL_HANDLE) xrDestroySwapchain(s.handle);
    s.handle = XR_NULL_HANDLE;
    s.images.clear();
    s.holding = false;
    s.width = s.height = 0;
    movieReleased = false;
    movieShown = false;
}

// Returns the framebuffer to draw the picture into, or 0 when there is none to draw into.
// EndMoviePicture must follow, since ShowMovie refuses while the image is held; a second call
// before that hands back the same framebuffer, even for another size.
unsigned Session::BeginMoviePicture(int width, int height) {
    Impl& m = *_impl;
    if (!running() || !offersEquirect() || width <= 0 || height <= 0) return 0;
    Swapchain& sc = m.movie;
    if (sc.holding) return sc.framebuffer;
    if (sc.handle != XR_NULL_HANDLE && (sc.width != width || sc.height != height)) {
        glFinish();
        m.DestroyMovie();
    }
    if (sc.handle == XR_NULL_HANDLE) {
        XrSwapchainCreateInfo ci{XR_TYPE_SWAPCHAIN_CREATE_INFO};
        ci.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
        ci.format = m.colorFormat;
        ci.sampleCount = 1;
        ci.width = static_cast<uint32_t>(width);
        ci.height = static_cast<uint32_t>(height);
        ci.faceCount = 1;
        ci.arraySize = 1;
        ci.mipCount = 1;
        XrResult r = xrCreateSwapchain(m.session, &ci, &sc.handle);
        uint32_t images = 0;
        if (XR_SUCCEEDED(r)) r = xrEnumerateSwapchainImages(sc.handle, 0, &images, nullptr);
        if (XR_SUCCEEDED(r)) {
            sc.images.assign(images, {XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
            r = xrEnumerateSwapchainImages(
                sc.handle, images, &images,
                reinterpret_cast<XrSwapchainImageBaseHeader*>(sc.images.data()));
        }
        // A failure loses the session, and a handle already made stays in sc for DestroyMovie to
        // free.
        if (!m.Check(r, "the movie's swapchain")) return 0;
        sc.width = width;
        sc.height = height;
        glGenFramebuffers(1, &sc.framebuffer);
    }
    XrSwapchainImageAcquireInfo acquire{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
    if (!m.Check(xrAcquireSwapchainImage(sc.handle, &acquire, &sc.acquired),
                 "xrAcquireSwapchainImage"))
        return 0;
    // Set before the wait, as the image counts as acquired from here on.
    sc.holding = true;
    XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
    wait.timeout = 1'000'000'000;
    const XrResult r = xrWaitSwapchainImage(sc.handle, &wait);
    // XR_TIMEOUT_EXPIRED is a success code, so Check would let it through; it is handled first.
    if (r == XR_TIMEOUT_EXPIRED) {
        m.Lose("the runtime held the movie's image for over a second");
        return 0;
    }
    if (!m.Check(r, "xrWaitSwapchainImage")) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, sc.framebuffer);
    // The runtime picks which image comes next, so the attachment is renewed at each acquire.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           sc.images[sc.acquired].image, 0);
    return sc.framebuffer;
}

void Session::EndMoviePicture() {
    Impl& m = *_impl;
    Swapchain& sc = m.movie;
    if (!sc.holding) return;
    sc.holding = false;
    XrSwapchainImageReleaseInfo release{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
    // Once true, movieReleased stays so until DestroyMovie: the layer goes on showing the last
    // released image in frames that draw no new picture.
    if (m.Check(xrReleaseSwapchainImage(sc.handle, &release), "xrReleaseSwapchainImage"))
        m.movieReleased = true;
}

void Session::DropMoviePicture() {
    Impl& m = *_impl;
    if (m.movie.handle == XR_NULL_HANDLE || m.movie.holding) return;
    // Its last picture's drawing must be done before the images go.
    glFinish();
    m.DestroyMovie();
}

void Session::ShowMovie(const MovieLayer& layer) {
    Impl& m = *_impl;
    // Counts only between BeginFrame, which clears movieShown, and EndFrame, which reads it, so it
    // must be called anew for each frame.
    if (!m.frameBegun || !m.movieReleased || m.movie.holding) return;
    m.movieShown = true;
    m.movieLayer = layer;
    if (!m.movieLogged) {
        m.movieLogged = true;
        engine::Log::Info(
            engine::Fmt("headset: the movie goes to the runtime as an equirect "
                        "layer ({0}x{1}, {2})",
                        m.movie.width, m.movie.height,
                        layer.stereo == 1   ? "top-bottom"
                        : layer.stereo == 2 ? "side-by-side"
                                            : "mono"));
    }
}

void Session::Impl::MakeMovieLayers() {
    const MovieLayer& l = movieLayer;
    XrPosef pose = head;
    // Turns apply right to left: movie to head, then head to local space. The runtime gets a pose
    // in local, so it can keep the movie still as the head moves on.
    pose.orientation = Xr(Glm(head.orientation) * Glm(RuntimeRotation(l.inHead)));
    const int w = movie.width, h = movie.height;
    movieLayerCount = l.stereo == 0 ? 1 : 2;
    for (int i = 0; i < movieLayerCount; ++i) {
        XrCompositionLayerEquirect2KHR& e = movieLayers[i];
        e = {XR_TYPE_COMPOSITION_LAYER_EQUIRECT2_KHR};
        e.space = local;
        e.eyeVisibility = l.stereo == 0 ? XR_EYE_VISIBILITY_BOTH
                          : i == 0      ? XR_EYE_VISIBILITY_LEFT
                                        : XR_EYE_VISIBILITY_RIGHT;
        e.subImage.swapchain = movie.handle;
        // For a 4096x4096 top-bottom picture h / 2 is 2048: the left eye reads rows 2048 to 4095,
        // the right eye 0 to 2047.
        e.subImage.imageArrayIndex = 0;
        // The picture's top row is the image's last (GL's rows go up): the left eye's half of a
        // top-bottom movie is the upper one.
        if (l.stereo == 1)
            e.subImage.imageRect = {{0, i == 0 ? h / 2 : 0}, {w, h / 2}};
        else if (l.stereo == 2)
            e.subImage.imageRect = {{i == 0 ? 0 : w / 2, 0}, {w / 2, h}};
        else
            e.subImage.imageRect = {{0, 0}, {w, h}};
        e.pose = pose;
        e.radius = 0;  // infinitely far: the eyes' offsets do not move it
        // Half movies span 180 degrees across, others 360; both run from pole to pole.
        e.centralHorizontalAngle = (l.half ? 1.0f : 2.0f) * std::numbers::pi_v<float>;
        e.upperVerticalAngle = std::numbers::pi_v<float> / 2;
        e.lowerVerticalAngle = -std::numbers::pi_v<float> / 2;
    }
}

}  // namespace xr
