// The script commands of the gaze and the scenes: turning the head (look, gaze-at), shaking the
// phone, tapping the head-mounted touch pad, and waiting for or checking the current scene.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/camera/camera_base.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/player/player_rig.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui2d/input.h"
#include "main/script_command_table.h"
#include "main/script_targets.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"

namespace {

constexpr double kTimeSlack = 1e-9;
constexpr double kDefaultSceneTimeout = 10.0;

bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// Turns the head to (yaw, pitch), at once or linearly over some seconds of frame time.
class LookCommand : public ScriptCommand {
  public:
    LookCommand(float yaw, float pitch, double seconds)
        : _yaw(yaw), _pitch(pitch), _seconds(seconds) {}
    void Begin(ScriptContext& context) override {
        _fromYaw = platform::HeadPose::yaw();
        _fromPitch = platform::HeadPose::pitch();
        _start = context.world().time();
    }
    bool Step(ScriptContext& context, std::string& /*failure*/) override {
        const double t = _seconds > 0 ? (context.world().time() - _start) / _seconds : 1.0;
        if (t + kTimeSlack >= 1.0) {
            platform::HeadPose::SetYawPitch(_yaw, _pitch);
            return true;
        }
        const float k = static_cast<float>(t);
        platform::HeadPose::SetYawPitch(_fromYaw + (_yaw - _fromYaw) * k,
                                        _fromPitch + (_pitch - _fromPitch) * k);
        return false;
    }

  private:
    float _yaw, _pitch;
    double _seconds;
    float _fromYaw = 0, _fromPitch = 0;
    double _start = 0;
};

engine::Camera* RigCamera() {
    // AppMain's rig, or the viewer's in a --play run.
    auto* rig = Scene::PlayerRig();
    return rig ? rig->centerCamera.get() : nullptr;
}

// Turns the head so that the gaze ray passes through the object (a PATH or a name): the centre
// of its collider, or its position.
void GazeAt(ScriptContext& context, const std::string& name) {
    engine::GameObject* target = ScriptTargets::Find(context.world(), name);
    if (!target) {
        context.Fail(engine::Fmt("gaze-at: no active object is named \"{0}\"", name));
        return;
    }
    engine::Camera* camera = RigCamera();
    if (!camera) {
        context.Fail("gaze-at: the application has no camera rig");
        return;
    }
    float yaw = 0, pitch = 0;
    if (!ScriptTargets::HeadAngles(*camera, ScriptTargets::AimPoint(*target), yaw, pitch)) {
        context.Fail(engine::Fmt("gaze-at: \"{0}\" is where the eye is", name));
        return;
    }
    platform::HeadPose::SetYawPitch(yaw, pitch);
}

// A tap of the primary pointer, as the window's left mouse button gives it: the head-mounted
// touch pad, and the engine's pointer (button 0 and "Fire1") that touch-mode 2D screens read. The
// pointer changes are posted so that they land inside the next frames, after the front end has
// cleared the previous frame's down and up marks: a press in one frame, the release in the next.
class TapCommand : public ScriptCommand {
  public:
    TapCommand(float x, float y) : _x(x), _y(y) {}
    void Begin(ScriptContext& context) override {
        platform::TouchPad::Tap(_x, _y);
        PostPointer(context, true);
    }
    // Done once the press and the release have both been delivered.
    bool Step(ScriptContext& context, std::string& /*failure*/) override {
        switch (_stage++) {
            case 0:  // the press is still to come (same loop turn as Begin)
                return false;
            case 1:  // the press frame has run
                PostPointer(context, false);
                return false;
            default:
                return platform::TouchPad::idle();
        }
    }

  private:
    void PostPointer(ScriptContext& context, bool down) const {
        const float x = _x, y = _y;
        context.world().Post([x, y, down] {
            engine::Input::SetMousePosition(x, y);
            engine::Input::SetMouseButton(0, down);
            engine::Input::SetButton("Fire1", down);
        });
    }

    float _x, _y;
    int _stage = 0;
};

class WaitSceneCommand : public ScriptCommand {
  public:
    WaitSceneCommand(std::string name, double timeout)
        : _name(std::move(name)), _timeout(timeout) {}
    void Begin(ScriptContext& context) override { _deadline.Start(context, _timeout); }
    bool Step(ScriptContext& context, std::string& failure) override {
        if (Scene::SceneManager::currentName() == _name) return true;
        if (_deadline.Passed(context)) {
            const std::string now = Scene::SceneManager::currentName();
            failure = engine::Fmt("wait-scene timed out after {0} s: the scene is {1}, not {2}",
                                  _timeout, now.empty() ? std::string("none") : now, _name);
        }
        return false;
    }

  private:
    std::string _name;
    double _timeout;
    WaitDeadline _deadline;
};

}  // namespace

std::unique_ptr<ScriptCommand> ParseLook(const ScriptArgs& args, std::string& error) {
    double yaw = 0, pitch = 0, seconds = 0;
    const bool ok = (args.size() == 2 ||
                     (args.size() == 4 && args[2] == "over" && ParseSeconds(args[3], seconds))) &&
                    ParseNumber(args[0], yaw) && ParseNumber(args[1], pitch);
    if (!ok) {
        error = "usage: look YAW PITCH [over SECONDS] (degrees; positive pitch looks down)";
        return nullptr;
    }
    return std::make_unique<LookCommand>(static_cast<float>(yaw), static_cast<float>(pitch),
                                         seconds);
}

std::unique_ptr<ScriptCommand> ParseGazeAt(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: gaze-at OBJECT (a path or a name)";
        return nullptr;
    }
    std::string name = args[0];
    return MakeInstantCommand([name](ScriptContext& c) { GazeAt(c, name); });
}

std::unique_ptr<ScriptCommand> ParseShake(const ScriptArgs& args, std::string& error) {
    if (!args.empty()) {
        error = "shake takes no arguments";
        return nullptr;
    }
    return MakeInstantCommand([](ScriptContext&) { platform::Accelerometer::Shake(); });
}

std::unique_ptr<ScriptCommand> ParseTap(const ScriptArgs& args, std::string& error) {
    double x = 0, y = 0;
    if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) {
        error = "usage: tap X Y (pixels)";
        return nullptr;
    }
    return std::make_unique<TapCommand>(static_cast<float>(x), static_cast<float>(y));
}

std::unique_ptr<ScriptCommand> ParseWaitScene(const ScriptArgs& args, std::string& error) {
    double timeout = kDefaultSceneTimeout;
    if (args.empty() || args.size() > 2 || args[0].empty() ||
        (args.size() == 2 && !ParseSeconds(args[1], timeout))) {
        error = "usage: wait-scene NAME [TIMEOUT]";
        return nullptr;
    }
    return std::make_unique<WaitSceneCommand>(args[0], timeout);
}

std::unique_ptr<ScriptCommand> ParseExpectScene(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: expect-scene NAME";
        return nullptr;
    }
    std::string name = args[0];
    return MakeInstantCommand([name](ScriptContext& c) {
        const std::string now = Scene::SceneManager::currentName();
        if (now != name)
            c.Fail(engine::Fmt("expect-scene: the scene is {0}, not {1}",
                               now.empty() ? std::string("none") : now, name));
    });
}
