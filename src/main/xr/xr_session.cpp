/*
 * Carries an OpenXR session from finding a runtime to submitting frames. Connect makes the
 * instance and looks for a stereo headset, Start binds the current GL context and makes the
 * spaces, eye swapchains and actions, and PollEvents follows the runtime's state and switches
 * frames on and off. A frame then goes through BeginFrame, the caller's drawing and EndFrame, all
 * working on one shared Impl. Once the session exists, runtime errors mostly pass through Check
 * into Lose, which keeps the first reason; from then on running() is false and BeginFrame refuses.
 */
#include <dlfcn.h>
#include <link.h>
#include <openxr/openxr_reflection.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "main/xr/xr_internal.h"

namespace xr {

// The reflection header's list macro calls SC_XR_RESULT_NAME once per result code, so each becomes
// a case returning its own spelling. A runtime may answer with a code newer than the header, which
// the default takes. The strings are literals and need no freeing.
const char* ResultName(XrResult result) {
    switch (result) {
#define SC_XR_RESULT_NAME(name, value) \
    case name:                         \
        return #name;
        XR_LIST_ENUM_XrResult(SC_XR_RESULT_NAME)
#undef SC_XR_RESULT_NAME
            default : return "an unknown OpenXR result";
    }
}

namespace {

// Connect, xrBeginSession and xrLocateViews must all name the same configuration; the arrays of
// two views in Impl rest on it being stereo.
constexpr XrViewConfigurationType kViewConfiguration = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
// An eye image the compositor still holds is waited for this long at a time ...
constexpr XrDuration kImageWaitNs = 100'000'000;
// ... this many times before the runtime counts as gone.
constexpr int kImageWaitTries = 10;

// OpenXR looks along -z and the scene along +z, so a point 3 ahead, (1, 2, -3), becomes (1, 2, 3).
engine::Vec3 ScenePosition(const XrVector3f& p) {
    return {p.x, p.y, -p.z};
}

engine::Quat SceneRotation(const XrQuaternionf& q) {
    // Mirroring z turns a rotation (x, y, z, w) into (-x, -y, z, w).
    return engine::Quat(q.w, -q.x, -q.y, q.z);
}

engine::Mat4 SceneMatrix(const XrPosef& pose) {
    return glm::translate(engine::Mat4(1), ScenePosition(pose.position)) *
           glm::mat4_cast(SceneRotation(pose.orientation));
}

const char* StateName(XrSessionState state) {
    switch (state) {
        case XR_SESSION_STATE_IDLE:
            return "idle";
        case XR_SESSION_STATE_READY:
            return "ready";
        case XR_SESSION_STATE_SYNCHRONIZED:
            return "synchronized";
        case XR_SESSION_STATE_VISIBLE:
            return "visible";
        case XR_SESSION_STATE_FOCUSED:
            return "focused";
        case XR_SESSION_STATE_STOPPING:
            return "stopping";
        case XR_SESSION_STATE_LOSS_PENDING:
            return "loss pending";
        case XR_SESSION_STATE_EXITING:
            return "exiting";
        default:
            return "in an unknown state";
    }
}

// Also given a view state's flags in BeginFrame, which works because OpenXR gives the orientation
// bit the same value in both sets. The position's validity is not asked for.
bool OrientationValid(XrSpaceLocationFlags flags) {
    return (flags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT) != 0;
}

// The colour formats the renderer's output goes into, best first. The renderer writes
// display-ready (sRGB-encoded) values, so an sRGB image with GL's own conversion off shows them
// as drawn; a plain RGBA8 one is taken where no sRGB one is offered.
constexpr int64_t kKnownFormats[] = {GL_SRGB8_ALPHA8, GL_RGBA8};

}  // namespace

namespace {

// The loader unloads the runtime and its layers with the instance. Keeping them loaded lets the
// leak checker of sanitizer builds name their own long-lived allocations (and suppress them)
// instead of reporting them from an unknown module.
void PinRuntimeLibraries() {
    // The names are copied out first and opened after the walk, so the list of loaded modules is
    // not changed while dl_iterate_phdr is going through it.
    std::vector<std::string> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "openxr") || std::strstr(name, "XrApiLayer")))
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &libraries);
    // RTLD_NODELETE holds even after a close, so the returned handles are not kept.
    for (const std::string& l : libraries) dlopen(l.c_str(), RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace

// Looks for signs of a runtime without loading one: a non-empty XR_RUNTIME_JSON, or an
// active_runtime.json in the user's or the system's configuration folders. True promises only that
// something is set up; Connect finds out whether it answers.
bool RuntimeInstalled() {
    auto named = [](const char* variable) -> std::string {
        const char* v = std::getenv(variable);
        return v ? v : "";
    };
    if (!named("XR_RUNTIME_JSON").empty()) return true;
    std::vector<std::string> folders;
    std::string home = named("XDG_CONFIG_HOME");
    if (home.empty() && !named("HOME").empty()) home = named("HOME") + "/.config";
    if (!home.empty()) folders.push_back(home);
    std::string dirs = named("XDG_CONFIG_DIRS");
    if (dirs.empty()) dirs = "/etc/xdg";
    // Splits at the colons and skips empty parts: "/a::/b" yields /a and /b. With no colon left,
    // end is the string's size and start passes it, which ends the loop.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start) folders.push_back(dirs.substr(start, end - start));
        start = end + 1;
    }
    folders.emplace_back("/etc");
    for (const std::string& f : folders) {
        // With an error_code, exists does not throw; a folder that cannot be read counts as having
        // no runtime.
        std::error_code ec;
        if (std::filesystem::exists(f + "/openxr/1/active_runtime.json", ec)) return true;
    }
    return false;
}

Session::Session() : _impl(std::make_unique<Impl>()) {}

// The summary comes first because LogSummary needs the session handle, and the instance goes last
// because the session and its objects belong to it. The GL context must still be current if Start
// made GL objects.
Session::~Session() {
    LogSummary();
    _impl->DestroySession();
    if (_impl->instance != XR_NULL_HANDLE) xrDestroyInstance(_impl->instance);
}

bool Session::Impl::Has(const char* extension) const {
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// Only the first reason is kept, since later failures are often its consequences. Nothing is freed
// here: the handles live on until DestroySession.
void Session::Impl::Lose(const std::string& reason) {
    if (lost) return;
    lost = true;
    lostReason = reason;
}

// Success codes other than XR_SUCCESS also pass, XR_TIMEOUT_EXPIRED among them, so callers that
// care must test for those before.
bool Session::Impl::Check(XrResult r, const char* what) {
    if (XR_SUCCEEDED(r)) return true;
    Lose(engine::Fmt("{0} failed: {1}", what, ResultName(r)));
    return false;
}

// Children go before their parent: swapchains, actions and spaces first, then the session. The
// handles here are nulled as they go, so this copes with a Start that stopped halfway and with
// being run twice.
void Session::Impl::DestroySession() {
    // The images' memory goes with their swapchains; drawing still queued into them must be done.
    if (session != XR_NULL_HANDLE) glFinish();
    DestroyMovie();
    for (Swapchain& s : swapchains) {
        if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
        if (s.depth) glDeleteRenderbuffers(1, &s.depth);
        s.framebuffer = s.depth = 0;
        if (s.handle != XR_NULL_HANDLE) xrDestroySwapchain(s.handle);
        s.handle = XR_NULL_HANDLE;
        s.images.clear();
        s.holding = false;
    }
    DestroyActions();
    if (view != XR_NULL_HANDLE) xrDestroySpace(view);
    if (local != XR_NULL_HANDLE) xrDestroySpace(local);
    view = local = XR_NULL_HANDLE;
    if (session != XR_NULL_HANDLE) xrDestroySession(session);
    session = XR_NULL_HANDLE;
    running = false;
}

// Gets as far as a headset with two views, but makes no session. Each failure fills reason and
// returns null; the half-made Session then frees its instance through the destructor, where
// LogSummary does nothing without a session.
std::unique_ptr<Session> Session::Connect(std::string& reason) {
    std::unique_ptr<Session> s(new Session());
    Impl& m = *s->_impl;

    // OpenXR lists are read in two calls, one with capacity 0 for the count and one to fill the
    // array. Start does the same for formats and images.
    uint32_t count = 0;
    XrResult r = xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr);
    if (XR_FAILED(r)) {
        reason = engine::Fmt("no OpenXR runtime answers: {0}", ResultName(r));
        return nullptr;
    }
    std::vector<XrExtensionProperties> props(count, {XR_TYPE_EXTENSION_PROPERTIES, nullptr, {}, 0});
    r = xrEnumerateInstanceExtensionProperties(nullptr, count, &count, props.data());
    if (XR_FAILED(r)) {
        reason = engine::Fmt("no OpenXR runtime answers: {0}", ResultName(r));
        return nullptr;
    }
    std::vector<std::string> offered;
    for (const auto& p : props) offered.emplace_back(p.extensionName);
    auto offers = [&](const char* name) {
        return std::find(offered.begin(), offered.end(), name) != offered.end();
    };
    if (!offers(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) {
        reason = "the OpenXR runtime has no OpenGL binding (XR_KHR_opengl_enable)";
        return nullptr;
    }
    std::vector<const char*> enable{XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    // These are asked for only when offered, because xrCreateInstance fails on an extension the
    // runtime lacks. Has later reports which ones were taken.
    for (const char* optional :
         {XR_MNDX_EGL_ENABLE_EXTENSION_NAME, XR_KHR_COMPOSITION_LAYER_EQUIRECT2_EXTENSION_NAME,
          XR_KHR_CONVERT_TIMESPEC_TIME_EXTENSION_NAME}) {
        if (offers(optional)) enable.push_back(optional);
    }
    for (const char* e : enable) m.extensions.emplace_back(e);

    XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
    // The struct starts zeroed and the copy stops one short of the field's size, so the name stays
    // terminated even if cut.
    std::strncpy(info.applicationInfo.applicationName, "spherecast",
                 XR_MAX_APPLICATION_NAME_SIZE - 1);
    std::strncpy(info.applicationInfo.engineName, "spherecast", XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.applicationVersion = 1;
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
    info.enabledExtensionCount = static_cast<uint32_t>(enable.size());
    info.enabledExtensionNames = enable.data();
    r = xrCreateInstance(&info, &m.instance);
    if (XR_FAILED(r)) {
        m.instance = XR_NULL_HANDLE;
        reason = engine::Fmt("the OpenXR runtime did not start: {0}", ResultName(r));
        return nullptr;
    }
    PinRuntimeLibraries();
    // Without this function frames run as usual; EndFrame just gathers no timing and timingSummary
    // stays empty.
    if (m.Has(XR_KHR_CONVERT_TIMESPEC_TIME_EXTENSION_NAME) &&
        XR_FAILED(xrGetInstanceProcAddr(m.instance, "xrConvertTimeToTimespecTimeKHR",
                                        reinterpret_cast<PFN_xrVoidFunction*>(&m.toTimespec))))
        m.toTimespec = nullptr;
    XrInstanceProperties ip{XR_TYPE_INSTANCE_PROPERTIES};
    if (XR_SUCCEEDED(xrGetInstanceProperties(m.instance, &ip))) {
        m.runtime =
            engine::Fmt("{0} {1}.{2}.{3}", ip.runtimeName, XR_VERSION_MAJOR(ip.runtimeVersion),
                        XR_VERSION_MINOR(ip.runtimeVersion), XR_VERSION_PATCH(ip.runtimeVersion));
    }

    XrSystemGetInfo sys{XR_TYPE_SYSTEM_GET_INFO};
    sys.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    r = xrGetSystem(m.instance, &sys, &m.system);
    if (XR_FAILED(r)) {
        reason = engine::Fmt("the OpenXR runtime has no headset: {0}", ResultName(r));
        return nullptr;
    }
    uint32_t viewCount = 0;
    r = xrEnumerateViewConfigurationViews(m.instance, m.system, kViewConfiguration, 0, &viewCount,
                                          nullptr);
    // configViews, views and swapchains each have two slots, so any other count is refused before
    // the array is filled.
    if (XR_FAILED(r) || viewCount != 2) {
        reason = engine::Fmt("the headset has no stereo view: {0}",
                             XR_FAILED(r) ? ResultName(r) : "not two eyes");
        return nullptr;
    }
    for (auto& v : m.configViews) v = {XR_TYPE_VIEW_CONFIGURATION_VIEW};
    r = xrEnumerateViewConfigurationViews(m.instance, m.system, kViewConfiguration, 2, &viewCount,
                                          m.configViews);
    if (XR_FAILED(r)) {
        reason = engine::Fmt("the headset's views could not be read: {0}", ResultName(r));
        return nullptr;
    }
    return s;
}

bool Session::offersEgl() const {
    return _impl->Has(XR_MNDX_EGL_ENABLE_EXTENSION_NAME);
}

std::string Session::runtimeName() const {
    return _impl->runtime;
}

namespace {

// Fills one of the caller's two structs from the context current on this thread and points next at
// it. That struct must therefore outlive the xrCreateSession call; Start holds both as locals
// around it.
bool MakeBinding(bool egl, XrGraphicsBindingEGLMNDX& eglBinding,
                 XrGraphicsBindingOpenGLXlibKHR& xlib, const void*& next, std::string& reason) {
    if (egl) {
        eglBinding = {XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
        EGLDisplay display = eglGetCurrentDisplay();
        EGLContext context = eglGetCurrentContext();
        EGLint id = 0;
        EGLConfig config = nullptr;
        EGLint found = 0;
        const EGLint wanted[] = {EGL_CONFIG_ID, 0, EGL_NONE};
        EGLint attribs[3] = {wanted[0], 0, wanted[2]};
        if (context == EGL_NO_CONTEXT || !eglQueryContext(display, context, EGL_CONFIG_ID, &id)) {
            reason = "the window has no current EGL context";
            return false;
        }
        // The context is asked for its configuration's id, while the binding wants the EGLConfig,
        // so that id becomes the sole search criterion. eglChooseConfig can succeed with no match,
        // hence the test of found.
        attribs[1] = id;
        if (!eglChooseConfig(display, attribs, &config, 1, &found) || found < 1) {
            reason = "the window's EGL configuration could not be found";
            return false;
        }
        eglBinding.getProcAddress = eglGetProcAddress;
        eglBinding.display = display;
        eglBinding.config = config;
        eglBinding.context = context;
        next = &eglBinding;
        return true;
    }
    xlib = {XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR};
    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    if (!display || !context) {
        reason = "the window has no current GLX context";
        return false;
    }
    int id = 0;
    glXQueryContext(display, context, GLX_FBCONFIG_ID, &id);
    const int attribs[] = {GLX_FBCONFIG_ID, id, None};
    int found = 0;
    // The array belongs to the caller and is freed with XFree on each path; the GLXFBConfig taken
    // from it stays usable afterwards.
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attribs, &found);
    if (!configs || found < 1) {
        if (configs) XFree(configs);
        reason = "the window's GLX configuration could not be found";
        return false;
    }
    xlib.xDisplay = display;
    xlib.glxFBConfig = configs[0];
    if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0])) {
        xlib.visualid = static_cast<uint32_t>(visual->visualid);
        XFree(visual);
    }
    XFree(configs);
    xlib.glxDrawable = glXGetCurrentDrawable();
    xlib.glxContext = context;
    next = &xlib;
    return true;
}

}  // namespace

// Runs once after Connect, with the window's GL context current and egl saying which API made it.
// On false, whatever was made so far stays in Impl and is freed by the destructor.
bool Session::Start(bool egl, std::string& reason) {
    Impl& m = *_impl;
    m.egl = egl;
    // An extension function, so it is fetched by name. The call is also compulsory: OpenXR refuses
    // xrCreateSession before the requirements were read.
    PFN_xrGetOpenGLGraphicsRequirementsKHR requirements = nullptr;
    XrResult r = xrGetInstanceProcAddr(m.instance, "xrGetOpenGLGraphicsRequirementsKHR",
                                       reinterpret_cast<PFN_xrVoidFunction*>(&requirements));
    if (XR_FAILED(r) || !requirements) {
        reason =
            engine::Fmt("the runtime's OpenGL requirements could not be read: {0}", ResultName(r));
        return false;
    }
    XrGraphicsRequirementsOpenGLKHR needs{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    r = requirements(m.instance, m.system, &needs);
    if (XR_FAILED(r)) {
        reason =
            engine::Fmt("the runtime's OpenGL requirements could not be read: {0}", ResultName(r));
        return false;
    }
    // Versions pack the major number highest, so a plain comparison orders them: a runtime asking
    // for 4.5 is refused, one asking for 3.3 passes.
    if (needs.minApiVersionSupported > XR_MAKE_VERSION(3, 3, 0)) {
        reason = engine::Fmt("the runtime wants OpenGL {0}.{1}; the window has 3.3",
                             XR_VERSION_MAJOR(needs.minApiVersionSupported),
                             XR_VERSION_MINOR(needs.minApiVersionSupported));
        return false;
    }

    XrGraphicsBindingEGLMNDX eglBinding{};
    XrGraphicsBindingOpenGLXlibKHR xlib{};
    const void* binding = nullptr;
    if (!MakeBinding(egl, eglBinding, xlib, binding, reason)) return false;
    XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
    info.next = binding;
    info.systemId = m.system;
    r = xrCreateSession(m.instance, &info, &m.session);
    if (XR_FAILED(r)) {
        m.session = XR_NULL_HANDLE;
        reason = engine::Fmt("the headset's session could not be made: {0}", ResultName(r));
        return false;
    }

    XrReferenceSpaceCreateInfo space{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    // The zeroed quaternion is not a rotation; w = 1 makes it the identity, so both spaces sit
    // exactly at their reference.
    space.poseInReferenceSpace.orientation.w = 1;
    space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    r = xrCreateReferenceSpace(m.session, &space, &m.local);
    if (XR_SUCCEEDED(r)) {
        space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
        r = xrCreateReferenceSpace(m.session, &space, &m.view);
    }
    if (XR_FAILED(r)) {
        reason = engine::Fmt("the headset's spaces could not be made: {0}", ResultName(r));
        return false;
    }

    uint32_t count = 0;
    r = xrEnumerateSwapchainFormats(m.session, 0, &count, nullptr);
    std::vector<int64_t> formats(count);
    if (XR_SUCCEEDED(r)) r = xrEnumerateSwapchainFormats(m.session, count, &count, formats.data());
    if (XR_FAILED(r)) {
        reason = engine::Fmt("the headset's image formats could not be read: {0}", ResultName(r));
        return false;
    }
    int64_t format = 0;
    // The order of kKnownFormats decides, not the runtime's: if RGBA8 is listed before sRGB, sRGB
    // still wins. A format of 0 after the loop means none matched.
    for (int64_t known : kKnownFormats) {
        if (std::find(formats.begin(), formats.end(), known) != formats.end()) {
            format = known;
            break;
        }
    }
    if (format == 0) {
        std::string listed;
        for (int64_t f : formats)
            listed += engine::Fmt("{0}0x{1}", listed.empty() ? "" : " ", engine::Fmt("{0}", f));
        reason = engine::Fmt("the headset offers no image format the app draws into ({0})",
                             listed.empty() ? std::string("none") : listed);
        return false;
    }
    m.colorFormat = format;

    for (int eye = 0; eye < 2; ++eye) {
        Swapchain& sc = m.swapchains[eye];
        const XrViewConfigurationView& cv = m.configViews[eye];
        XrSwapchainCreateInfo ci{XR_TYPE_SWAPCHAIN_CREATE_INFO};
        ci.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT |
                        XR_SWAPCHAIN_USAGE_TRANSFER_SRC_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
        ci.format = format;
        ci.sampleCount = 1;
        ci.width = cv.recommendedImageRectWidth;
        ci.height = cv.recommendedImageRectHeight;
        ci.faceCount = 1;
        ci.arraySize = 1;
        ci.mipCount = 1;
        r = xrCreateSwapchain(m.session, &ci, &sc.handle);
        uint32_t images = 0;
        if (XR_SUCCEEDED(r)) r = xrEnumerateSwapchainImages(sc.handle, 0, &images, nullptr);
        if (XR_SUCCEEDED(r)) {
            sc.images.assign(images, {XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
            r = xrEnumerateSwapchainImages(
                sc.handle, images, &images,
                reinterpret_cast<XrSwapchainImageBaseHeader*>(sc.images.data()));
        }
        if (XR_FAILED(r)) {
            reason = engine::Fmt("the headset's eye images could not be made: {0}", ResultName(r));
            return false;
        }
        sc.width = static_cast<int>(ci.width);
        sc.height = static_cast<int>(ci.height);
        glGenFramebuffers(1, &sc.framebuffer);
        // One depth buffer serves all images of an eye's swapchain, since BeginFrame has just one
        // of them acquired at a time.
        glGenRenderbuffers(1, &sc.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, sc.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sc.width, sc.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // The renderer's values are already encoded for the display.
    glDisable(GL_FRAMEBUFFER_SRGB);
    if (!m.MakeActions(reason)) return false;
    engine::Log::Info(engine::Fmt(
        "headset: {0}, {1}x{2} per eye, {3} through {4}", m.runtime, m.swapchains[0].width,
        m.swapchains[0].height, format == GL_SRGB8_ALPHA8 ? "sRGB" : "RGBA8", egl ? "EGL" : "GLX"));
    return true;
}

// Needs calling regularly even while no frames run, since the READY event handled here is what
// sets running.
void Session::PollEvents() {
    Impl& m = *_impl;
    if (m.lost || m.instance == XR_NULL_HANDLE) return;
    for (;;) {
        XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
        XrResult r = xrPollEvent(m.instance, &event);
        // An empty queue is a success code, so it has to be tested before Check.
        if (r == XR_EVENT_UNAVAILABLE) break;
        if (!m.Check(r, "xrPollEvent")) return;
        switch (event.type) {
            case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
                m.Lose("the OpenXR runtime is going away (instance loss pending)");
                return;
            case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED: {
                const auto& changed =
                    reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
                m.state = changed.state;
                engine::Log::Info(engine::Fmt("headset: session {0}", StateName(changed.state)));
                switch (changed.state) {
                    case XR_SESSION_STATE_READY: {
                        XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
                        begin.primaryViewConfigurationType = kViewConfiguration;
                        if (!m.Check(xrBeginSession(m.session, &begin), "xrBeginSession")) return;
                        m.running = true;
                        m.everReady = true;
                        break;
                    }
                    case XR_SESSION_STATE_STOPPING:
                        // Cleared first, so that no frame is begun on a session being ended. A
                        // later READY starts it again.
                        m.running = false;
                        if (!m.Check(xrEndSession(m.session), "xrEndSession")) return;
                        break;
                    case XR_SESSION_STATE_LOSS_PENDING:
                        m.Lose("the headset's session is being lost (loss pending)");
                        return;
                    case XR_SESSION_STATE_EXITING:
                        m.Lose("the runtime ended the headset's session");
                        return;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
    }
}

bool Session::running() const {
    return _impl->running && !_impl->lost;
}
bool Session::focused() const {
    return running() && _impl->state == XR_SESSION_STATE_FOCUSED;
}
bool Session::lost() const {
    return _impl->lost;
}
const std::string& Session::lostReason() const {
    return _impl->lostReason;
}
// Stays true after a stop or a loss, so it tells a headset that never started from one that went
// away.
bool Session::everReady() const {
    return _impl->everReady;
}

// True means a frame was begun and EndFrame must follow, even with out.render false, when it is
// submitted without layers. False means there is nothing to draw; a failure after the running()
// test has also lost the session.
bool Session::BeginFrame(FrameViews& out) {
    Impl& m = *_impl;
    // Reset before any return, so a failed call cannot leave the last frame's eyes to be drawn.
    out.render = false;
    out.count = 0;
    out.headValid = false;
    m.movieShown = false;
    if (!running()) return false;
    XrFrameState fs{XR_TYPE_FRAME_STATE};
    XrFrameWaitInfo wait{XR_TYPE_FRAME_WAIT_INFO};
    if (!m.Check(xrWaitFrame(m.session, &wait, &fs), "xrWaitFrame")) return false;
    clock_gettime(CLOCK_MONOTONIC, &m.frameWaited);
    m.predicted = fs.predictedDisplayTime;
    XrFrameBeginInfo begin{XR_TYPE_FRAME_BEGIN_INFO};
    if (!m.Check(xrBeginFrame(m.session, &begin), "xrBeginFrame")) return false;
    m.frameBegun = true;
    out.predictedDisplayTime = fs.predictedDisplayTime;
    m.lastTime = fs.predictedDisplayTime;
    if (m.state == XR_SESSION_STATE_FOCUSED) m.SyncActions();

    XrSpaceLocation head{XR_TYPE_SPACE_LOCATION};
    if (!m.Check(xrLocateSpace(m.view, m.local, fs.predictedDisplayTime, &head), "xrLocateSpace"))
        return false;
    XrViewLocateInfo locate{XR_TYPE_VIEW_LOCATE_INFO};
    locate.viewConfigurationType = kViewConfiguration;
    locate.displayTime = fs.predictedDisplayTime;
    locate.space = m.local;
    XrViewState viewState{XR_TYPE_VIEW_STATE};
    uint32_t count = 0;
    for (auto& v : m.views) v = {XR_TYPE_VIEW};
    if (!m.Check(xrLocateViews(m.session, &locate, &viewState, 2, &count, m.views),
                 "xrLocateViews"))
        return false;
    // Only orientation is required: a headset that tracks turning alone still renders.
    const bool located = OrientationValid(head.locationFlags) &&
                         OrientationValid(viewState.viewStateFlags) && count == 2;
    if (OrientationValid(head.locationFlags)) {
        out.headValid = true;
        out.head = SceneRotation(head.pose.orientation);
    }
    if (!fs.shouldRender || !located) return true;

    // MakeMovieLayers builds on this pose, so the movie and the eyes use the same head.
    m.head = head.pose;
    const engine::Mat4 localFromHead = SceneMatrix(head.pose);
    const engine::Mat4 headFromLocal = glm::inverse(localFromHead);
    for (int eye = 0; eye < 2; ++eye) {
        Swapchain& sc = m.swapchains[eye];
        XrSwapchainImageAcquireInfo acquire{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
        if (!m.Check(xrAcquireSwapchainImage(sc.handle, &acquire, &sc.acquired),
                     "xrAcquireSwapchainImage"))
            return false;
        sc.holding = true;
        XrSwapchainImageWaitInfo waitImage{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
        waitImage.timeout = kImageWaitNs;
        XrResult r = XR_TIMEOUT_EXPIRED;
        // Only a timeout is tried again, 10 times 100 ms, so one second in all; any other result
        // leaves the loop at once.
        for (int tries = 0; tries < kImageWaitTries && r == XR_TIMEOUT_EXPIRED; ++tries)
            r = xrWaitSwapchainImage(sc.handle, &waitImage);
        if (r == XR_TIMEOUT_EXPIRED) {
            m.Lose("the runtime held the headset's eye image for over a second");
            return false;
        }
        if (!m.Check(r, "xrWaitSwapchainImage")) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, sc.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               sc.images[sc.acquired].image, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sc.depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        engine::gl::EyeView& e = out.eyes[eye];
        e.framebuffer = sc.framebuffer;
        e.width = sc.width;
        e.height = sc.height;
        // headFromLocal times the eye's pose in local gives eye to head, and the inverse head to
        // eye. An unturned eye 0.032 to the right of the head's centre thus moves the scene by
        // -0.032 in x.
        e.headToEye = glm::inverse(headFromLocal * SceneMatrix(m.views[eye].pose));
        const XrFovf& fov = m.views[eye].fov;
        // The angles are signed from straight ahead, so left and down are normally negative: -45
        // degrees gives -1.
        e.tanMin = {std::tan(fov.angleLeft), std::tan(fov.angleDown)};
        e.tanMax = {std::tan(fov.angleRight), std::tan(fov.angleUp)};

        XrCompositionLayerProjectionView& lv = m.layerViews[eye];
        lv = {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
        // The compositor must be told the pose and field of view the picture is drawn with, or it
        // would reproject it wrongly.
        lv.pose = m.views[eye].pose;
        lv.fov = fov;
        lv.subImage.swapchain = sc.handle;
        lv.subImage.imageRect = {{0, 0}, {sc.width, sc.height}};
        lv.subImage.imageArrayIndex = 0;
    }
    // Set after both eyes have an image, so render is never true with only one.
    out.count = 2;
    out.render = true;
    return true;
}

void Session::LogSummary() {
    if (_impl->session == XR_NULL_HANDLE || _impl->summaryLogged) return;
    _impl->summaryLogged = true;
    engine::Log::Info(engine::Fmt("headset: {0} frames submitted", _impl->framesEnded));
    if (std::string timing = timingSummary(); !timing.empty()) {
        engine::Log::Info("headset: " + timing);
        engine::Log::Info("headset: " + _impl->stats.Worst());
    }
}

std::string Session::timingSummary() const {
    if (!_impl->toTimespec || _impl->stats.frames() == 0) return "";
    return _impl->stats.Summary();
}

// Closes the frame BeginFrame opened; views must be the ones it filled, as their display time goes
// back to the runtime. Held eye images are released first, even when the session is lost and
// nothing can be submitted.
void Session::EndFrame(const FrameViews& views) {
    Impl& m = *_impl;
    timespec issued{};
    clock_gettime(CLOCK_MONOTONIC, &issued);
    bool released = true;
    for (Swapchain& sc : m.swapchains) {
        if (!sc.holding) continue;
        sc.holding = false;
        XrSwapchainImageReleaseInfo release{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
        // Check stands left of &&, so the second eye's image is still released after the first one
        // failed.
        released =
            m.Check(xrReleaseSwapchainImage(sc.handle, &release), "xrReleaseSwapchainImage") &&
            released;
    }
    if (!m.frameBegun || m.lost) return;
    m.frameBegun = false;
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    layer.space = m.local;
    layer.viewCount = 2;
    layer.views = m.layerViews;
    // Room for the most there can be: the two layers of a stereo movie and the eyes' projection.
    const XrCompositionLayerBaseHeader* layers[3] = {};
    uint32_t count = 0;
    // With nothing rendered the count stays 0, but xrEndFrame is still called: a begun frame has
    // to be ended.
    if (views.render && released) {
        if (m.movieShown) {
            m.MakeMovieLayers();
            for (int i = 0; i < m.movieLayerCount; ++i)
                layers[count++] =
                    reinterpret_cast<const XrCompositionLayerBaseHeader*>(&m.movieLayers[i]);
            // The eyes' pictures go on top, their clear parts letting the movie through. Their
            // colours are weighted by their alpha already (drawn over a clear of zero).
            layer.layerFlags = XR_COMPOSITION_LAYER_BLEND_TEXTURE_SOURCE_ALPHA_BIT;
        }
        // Layers are composed in array order, each over those before it, so a mono movie makes two
        // in all and a stereo one three.
        layers[count++] = reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer);
    }
    XrFrameEndInfo end{XR_TYPE_FRAME_END_INFO};
    end.displayTime = views.predictedDisplayTime;
    end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    end.layerCount = count;
    end.layers = layers;
    if (m.toTimespec) {
        timespec now{}, due{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (XR_SUCCEEDED(m.toTimespec(m.instance, m.predicted, &due))) {
            auto ns = [](const timespec& t) {
                return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
            };
            // In milliseconds from xrWaitFrame's return: drawing issued 4 ms later and submission
            // 6 ms later give 4 and 6. The flag says whether the frame was already past its
            // display time.
            m.stats.Add(static_cast<double>(ns(issued) - ns(m.frameWaited)) / 1e6,
                        static_cast<double>(ns(now) - ns(m.frameWaited)) / 1e6, ns(now) > ns(due));
        }
    }
    if (m.Check(xrEndFrame(m.session, &end), "xrEndFrame")) ++m.framesEnded;
}

void Session::Recentre() {
    Impl& m = *_impl;
    if (!running()) return;
    // A failed locate is dropped without Check, so a request made before the first frame, when
    // lastTime is still 0, does not lose the session.
    XrSpaceLocation head{XR_TYPE_SPACE_LOCATION};
    // The last frame's display time is close enough for a heading.
    if (XR_FAILED(xrLocateSpace(m.view, m.local, m.lastTime, &head)) ||
        !OrientationValid(head.locationFlags))
        return;
    // The heading: the turn about the vertical axis alone.
    const XrQuaternionf& q = head.pose.orientation;
    // For q = (0, 0.707, 0, 0.707) this is atan2(1, 0), 90 degrees; nodding alone gives 0.
    const float yaw =
        std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.x * q.x));
    XrReferenceSpaceCreateInfo space{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    space.poseInReferenceSpace.orientation = {0, std::sin(yaw * 0.5f), 0, std::cos(yaw * 0.5f)};
    XrSpace recentred = XR_NULL_HANDLE;
    if (!m.Check(xrCreateReferenceSpace(m.session, &space, &recentred), "xrCreateReferenceSpace"))
        return;
    // The old space goes only once its successor exists, so a failure above leaves m.local valid.
    xrDestroySpace(m.local);
    m.local = recentred;
    engine::Log::Info("headset: recentred");
}

}  // namespace xr
