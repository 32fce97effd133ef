#pragma once
// A front end runs the frames: it owns the clock and whatever the user sees (nothing when
// headless, the window when windowed). main drives it one frame at a time.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"

struct FrontendOptions {
    bool fullscreen = false;
    bool mouseLook = false;
    // A file dropped onto the window.
    std::function<void(engine::World&, const std::string&)> onDropFile;
};

class Frontend {
  public:
    virtual ~Frontend() = default;

    virtual const char* name() const = 0;
    // True when nothing is shown (the application then answers dialogs from the script).
    virtual bool headless() const { return false; }
    // The clock the world is built with.
    virtual engine::ClockConfig clock() const = 0;
    // Runs one frame: input, World::Step, drawing. False when the user asked to leave (window
    // closed); main then quits the same way as for World::quitRequested().
    virtual bool Frame(engine::World& world) = 0;
    // Called once when the process is about to end (after the last frame, before the front end
    // goes): work that only a later frame could use is dropped instead of waited for.
    virtual void LeaveForExit() {}
};

// The window front end registers itself here from its own source file; until one does, windowed
// runs fall back to headless. A factory returns null and fills reason when it cannot open.
using WindowFrontendFactory =
    std::function<std::unique_ptr<Frontend>(const FrontendOptions&, std::string& reason)>;

void RegisterWindowFrontend(WindowFrontendFactory factory);
// Null with reason filled when no window front end is built in or it fails to open.
std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions& options, std::string& reason);
