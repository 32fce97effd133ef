#include "main/frontend.h"

namespace {
WindowFrontendFactory& WindowFactory() {
    static WindowFrontendFactory factory;
    return factory;
}
}  // namespace

void RegisterWindowFrontend(WindowFrontendFactory factory) {
    WindowFactory() = std::move(factory);
}

std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions& options,
                                               std::string& reason) {
    if (!WindowFactory()) {
        reason = "the window is not available yet";
        return nullptr;
    }
    auto frontend = WindowFactory()(options, reason);
    if (!frontend && reason.empty()) reason = "the window could not be opened";
    return frontend;
}
