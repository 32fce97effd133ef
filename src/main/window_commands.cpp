// The script commands of the window and the 2D interface: screenshot FILE (a PNG of the next
// drawn frame; headless runs have nothing to draw and say so) and touch-button OBJECT (a tap on
// the centre of the named 2D button, delivered through the event system like a real touch) and
// drop-file PATH (a file dropped onto the window, through the window's own event queue; a headless
// run hands it straight to the same handler) and frame-cost FRAMES [empty] (logs the next frames'
// CPU and wall time, GL calls and draws per frame; "empty" draws a world with nothing in it).
#include <exception>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/rect_transform.h"
#include "main/script_command_table.h"
#include "main/script_targets.h"
#include "main/viewer.h"
#include "main/window_frontend.h"

namespace {

// Works across frames: Begin places the request, and Step compares the window's counter on each
// later call until the picture has been dealt with.
class ScreenshotCommand : public ScriptCommand {
  public:
    explicit ScreenshotCommand(std::string path) : _path(std::move(path)) {}
    void Begin(ScriptContext& context) override {
        // Null when the front end is no window. Step then reports done at once, so a headless run
        // skips the command with a warning instead of failing.
        _window = dynamic_cast<WindowFrontend*>(context.frontend());
        if (!_window) {
            engine::Log::Warning(
                engine::Fmt("screenshot {0} skipped: a headless run draws nothing", _path));
            return;
        }
        // Read before the request, so that a change of the counter can only come after it. With 4
        // noted here, Step waits while the counter is 4 and goes on at 5.
        _taken = _window->screenshotsTaken();
        _window->RequestScreenshot(_path);
    }
    bool Step(ScriptContext& /*context*/, std::string& failure) override {
        if (!_window) return true;
        if (_window->screenshotsTaken() == _taken) return false;
        // The error is looked at only after the counter has moved, as until then it could belong
        // to an earlier screenshot. A text in failure fails the run, even though Step returns
        // true.
        if (!_window->lastScreenshotError().empty())
            failure = engine::Fmt("screenshot {0}: {1}", _path, _window->lastScreenshotError());
        return true;
    }

  private:
    std::string _path;
    WindowFrontend* _window = nullptr;
    int64_t _taken = 0;
};

// Measures the next frames and logs what they cost (FrameCost::Describe). Headless runs draw
// nothing and say so.
class FrameCostCommand : public ScriptCommand {
  public:
    FrameCostCommand(int frames, bool empty) : _frames(frames), _empty(empty) {}
    void Begin(ScriptContext& context) override {
        _window = dynamic_cast<WindowFrontend*>(context.frontend());
        if (!_window) {
            engine::Log::Warning("frame-cost skipped: a headless run draws nothing");
            return;
        }
        // The same waiting scheme as the screenshot: the count of finished measurements is noted
        // before a new one is asked for, and Step waits for it to change.
        _finished = _window->frameCost().finished();
        _window->MeasureFrames(_frames, _empty);
    }
    bool Step(ScriptContext& /*context*/, std::string& /*failure*/) override {
        if (!_window) return true;
        if (_window->frameCost().finished() == _finished) return false;
        // Read only once the count has moved, so the figures are not those of a previous
        // measurement.
        engine::Log::Info(_window->frameCost().last().Describe());
        return true;
    }

  private:
    int _frames;
    bool _empty;
    WindowFrontend* _window = nullptr;
    int64_t _finished = 0;
};

// Each check has its own message, so the log tells a missing object from one that is no button,
// one that is switched off and one the touch did not reach. The order matters: the pointers are
// tested before they are used.
void TouchButton(ScriptContext& context, const std::string& name) {
    engine::GameObject* obj = ScriptTargets::Find(context.world(), name);
    if (!obj) {
        context.Fail(engine::Fmt("touch-button: no active object is named \"{0}\"", name));
        return;
    }
    engine::Button* button = obj->GetComponent<engine::Button>();
    engine::RectTransform* rt = obj->GetComponent<engine::RectTransform>();
    if (!button || !rt || !rt->rootCanvas()) {
        context.Fail(engine::Fmt("touch-button: \"{0}\" is not a button on a 2D canvas", name));
        return;
    }
    if (!button->IsInteractable()) {
        context.Fail(engine::Fmt("touch-button: \"{0}\" takes no touches (switched off)", name));
        return;
    }
    engine::Vec2 centre = rt->ScreenRect().center();
    engine::GameObject* reached = engine::EventSystem::ClickAt(context.world(), centre);
    // Finding the button does not prove that a touch gets to it, for instance when something else
    // lies over its centre. The click has already been delivered by now, so this failure reports
    // where it went and does not take it back.
    if (reached != obj) {
        context.Fail(engine::Fmt(
            "touch-button: the touch at ({0}, {1}) reached {2}, not \"{3}\"", centre.x, centre.y,
            reached ? "\"" + reached->name() + "\"" : std::string("nothing"), name));
    }
}

void DropFile(ScriptContext& context, const std::string& path) {
    if (auto* window = dynamic_cast<WindowFrontend*>(context.frontend())) {
        window->DropFile(path);
        return;
    }
    // This handler logs a file it cannot play and returns, without calling Fail on the context, so
    // a refused file does not end the script.
    OpenDroppedFile(context.world(), path);
}

}  // namespace

std::unique_ptr<ScriptCommand> ParseScreenshot(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: screenshot FILE (a .png path)";
        return nullptr;
    }
    return std::make_unique<ScreenshotCommand>(args[0]);
}

std::unique_ptr<ScriptCommand> ParseFrameCost(const ScriptArgs& args, std::string& error) {
    const char* usage = "usage: frame-cost FRAMES [empty] (FRAMES from 1 to 100000)";
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "empty")) {
        error = usage;
        return nullptr;
    }
    int frames = 0;
    try {
        size_t used = 0;
        frames = std::stoi(args[0], &used);
        if (used != args[0].size()) frames = 0;
    } catch (const std::exception&) {
        frames = 0;
    }
    if (frames < 1 || frames > 100000) {
        error = usage;
        return nullptr;
    }
    return std::make_unique<FrameCostCommand>(frames, args.size() == 2);
}

std::unique_ptr<ScriptCommand> ParseTouchButton(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: touch-button OBJECT";
        return nullptr;
    }
    std::string name = args[0];
    return MakeInstantCommand([name](ScriptContext& c) { TouchButton(c, name); });
}

std::unique_ptr<ScriptCommand> ParseDropFile(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: drop-file PATH";
        return nullptr;
    }
    std::string path = args[0];
    return MakeInstantCommand([path](ScriptContext& c) { DropFile(c, path); });
}
