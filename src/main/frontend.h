#pragma once
// A front end runs the frames: it owns the clock and whatever the user sees (nothing when
// headless, the window when windowed). main drives it one frame at a time.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"

// The movie keys of the viewer (the window maps its keyboard onto these).
enum class PlayerKey {
    PlayPause,
    Back5,
    Forward5,
    Back10,
    Forward10,
    Back30,
    Forward30,
    VolumeUp,
    VolumeDown,
    Mute,
    Recentre,
    Next,
    Previous,
    ToStart,
    ToEnd,
    NextSubtitles,
};

// The mouse over the viewer's window: where it is (drawable pixels, origin at the lower left)
// and what the left button does.
struct PointerEvent {
    enum class Kind { Move, Press, Drag, Release } kind = Kind::Move;
    float x = 0, y = 0;
    int width = 0, height = 0;  // the drawable's size
};

struct FrontendOptions {
    bool fullscreen = false;
    bool mouseLook = false;
    // A file dropped onto the window.
    std::function<void(engine::World&, const std::string&)> onDropFile;
    // Once the sound device is open, or known not to open: a movie opened from then on plays
    // its sound through it. Headless runs have no device to wait for and never call it.
    std::function<void(engine::World&)> onAudioSettled;
    // The viewer's keys; when set, the arrow keys seek and set the volume instead of turning
    // the head (the mouse turns it).
    std::function<void(engine::World&, PlayerKey)> onPlayerKey;
    // The viewer's mouse; true when it took a press (and the drag and release that follow),
    // which then neither looks nor clicks.
    std::function<bool(engine::World&, const PointerEvent&)> onPointer;
};

// The clocks of the two kinds: a window runs on the wall clock, a headless run on a fixed 1/60 s
// step (so scripted runs come out the same every time).
inline constexpr engine::ClockConfig kWindowClock{false, 60};
inline constexpr engine::ClockConfig kHeadlessClock{true, 60};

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

// `prepare`, when given, starts work the window's opening will need (on threads of its own) and
// returns at once.
void RegisterWindowFrontend(WindowFrontendFactory factory, std::function<void()> prepare = {});
// True when a window front end is built in and a display is named, so a window is expected to
// open: its preparation has then started, and the caller may build the application before it
// creates the front end.
bool PrepareWindowFrontend();
// Null with reason filled when no window front end is built in or it fails to open.
std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions& options, std::string& reason);

// The headset front end (src/main/xr) registers itself the same way when the build has OpenXR.
// Its factory opens the window in any case; asked says the user named the headset (--xr) rather
// than the head-mounted rig asking for one where it answers.
using HeadsetFrontendFactory = std::function<std::unique_ptr<Frontend>(
    const FrontendOptions& options, bool asked, std::string& reason)>;
void RegisterHeadsetFrontend(HeadsetFrontendFactory factory);
bool HeadsetFrontendBuiltIn();
// Null with reason filled when no headset front end is built in or the window fails to open.
std::unique_ptr<Frontend> CreateHeadsetFrontend(const FrontendOptions& options, bool asked,
                                                std::string& reason);
