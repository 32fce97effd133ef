#pragma once
// The display the application runs on.
namespace platform {

class Screen {
  public:
    // Keeps the display from dimming or locking while the app runs (the screen saver is off in a
    // windowed run; nothing to do headless). Also sets the engine's sleep time-out to never.
    static void KeepAwake();
};

}  // namespace platform
