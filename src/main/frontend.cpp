/*
 * Keeps the window and headset factories that other source files register, and creates front ends
 * through them. An empty factory means that kind was never registered: creation then returns null
 * with a reason, which the caller can log before falling back.
 */
#include "main/frontend.h"

#include <cstdlib>

namespace {
// A function-local static is constructed on first use, so a registration made during another
// source file's static initialisation finds it ready, whatever the order of those files.
WindowFrontendFactory& WindowFactory() {
    static WindowFrontendFactory factory;
    return factory;
}

std::function<void()>& WindowPreparation() {
    static std::function<void()> prepare;
    return prepare;
}

HeadsetFrontendFactory& HeadsetFactory() {
    static HeadsetFrontendFactory factory;
    return factory;
}

// A variable set to an empty string counts as unset.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
}  // namespace

void RegisterWindowFrontend(WindowFrontendFactory factory, std::function<void()> prepare) {
    WindowFactory() = std::move(factory);
    WindowPreparation() = std::move(prepare);
}

bool PrepareWindowFrontend() {
    if (!WindowFactory()) return false;
    // Either display is enough; with neither, the preparation is not started.
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) return false;
    if (WindowPreparation()) WindowPreparation()();
    return true;
}

std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions& options,
                                               std::string& reason) {
    if (!WindowFactory()) {
        reason = "the window is not available yet";
        return nullptr;
    }
    auto frontend = WindowFactory()(options, reason);
    // A factory that fails without saying why gets a general reason; its own text is kept.
    if (!frontend && reason.empty()) reason = "the window could not be opened";
    return frontend;
}

void RegisterHeadsetFrontend(HeadsetFrontendFactory factory) {
    HeadsetFactory() = std::move(factory);
}

bool HeadsetFrontendBuiltIn() {
    return static_cast<bool>(HeadsetFactory());
}

std::unique_ptr<Frontend> CreateHeadsetFrontend(const FrontendOptions& options, bool asked,
                                                std::string& reason) {
    if (!HeadsetFactory()) {
        reason = "this build has no OpenXR support";
        return nullptr;
    }
    auto frontend = HeadsetFactory()(options, asked, reason);
    if (!frontend && reason.empty()) reason = "the window could not be opened";
    return frontend;
}
