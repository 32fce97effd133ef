#pragma once
// The display the application runs on.
//
// Contract IScreen; the desktop implementation (screen_desktop.h) turns the screen saver off in
// a windowed run, the null one (screen_null.h) has no display to keep awake. Either way the
// engine's sleep time-out becomes never.
#include <memory>

namespace platform {

class IScreen {
  public:
    virtual ~IScreen() = default;
    // Keeps the display from dimming or locking while the app runs.
    virtual void KeepAwake() = 0;

    // The edition's implementation (defined by screen_desktop.cpp).
    static std::unique_ptr<IScreen> MakeDefault();
};

class Screen {
  public:
    // Sets the engine's sleep time-out to never and tells the current world's display.
    static void KeepAwake();
};

}  // namespace platform
