#pragma once
// The real window front end for tests: one window for the whole run, as the executable has.
#include <string>

#include "main/window_frontend.h"

namespace windowtest {

inline WindowFrontend* SharedFrontend(std::string& reason) {
    static WindowFrontend* frontend = WindowFrontend::Create(FrontendOptions{}, reason).release();
    return frontend;
}

}  // namespace windowtest
