// list-buttons: logs every active, switched-on button of the current frame, one line each, so a
// script (or a test reading the log) can find what it may press:
//   button PATH yaw YAW pitch PITCH   a gaze button, with the head angles that aim the gaze ray
//                                     at its centre from where the camera stands
//   button PATH x X y Y               a 2D button, its centre in window pixels (lower-left origin,
//                                     as `tap` takes them)
#include <cstdio>
#include <string>

#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/player/player_rig.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/rect_transform.h"
#include "main/script_command_table.h"
#include "main/script_targets.h"

namespace {

engine::Camera* Camera() {
    // AppMain's rig, or the viewer's in a --play run.
    auto* rig = Scene::PlayerRig();
    return rig ? rig->centerCamera.get() : nullptr;
}

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// What the gaze ray can hit: the collider itself decides (a scene that shows a button by
// switching its collider on leaves the button's own note of it as it was at the start).
bool GazeButtonOn(const UI::VRButton& button) {
    if (!button.isActiveAndEnabled()) return false;
    const auto* collider = button.gameObject().GetComponent<engine::Collider>();
    return collider && collider->enabled();
}

void ListObject(engine::GameObject& obj, const engine::Camera* camera, int& count) {
    if (!obj.activeInHierarchy()) return;
    if (auto* gaze = obj.GetComponent<UI::VRButton>(); gaze && GazeButtonOn(*gaze)) {
        float yaw = 0, pitch = 0;
        if (camera &&
            ScriptTargets::HeadAngles(*camera, ScriptTargets::AimPoint(obj), yaw, pitch)) {
            engine::Log::Info("button " + ScriptTargets::PathOf(obj) + " yaw " + Number(yaw) +
                              " pitch " + Number(pitch));
            ++count;
        }
    }
    if (auto* button = obj.GetComponent<engine::Button>(); button && button->IsInteractable()) {
        auto* rt = obj.GetComponent<engine::RectTransform>();
        if (rt && rt->rootCanvas()) {
            const engine::Vec2 c = rt->ScreenRect().center();
            engine::Log::Info("button " + ScriptTargets::PathOf(obj) + " x " + Number(c.x) + " y " +
                              Number(c.y));
            ++count;
        }
    }
    for (engine::Transform* child : obj.transform().children()) {
        if (!child->gameObject().dead()) ListObject(child->gameObject(), camera, count);
    }
}

void ListButtons(ScriptContext& context) {
    const engine::Camera* camera = Camera();
    int count = 0;
    for (engine::GameObject* root : context.world().RootObjects()) ListObject(*root, camera, count);
    engine::Log::Info("buttons listed: " + std::to_string(count));
}

}  // namespace

std::unique_ptr<ScriptCommand> ParseListButtons(const ScriptArgs& args, std::string& error) {
    if (!args.empty()) {
        error = "list-buttons takes no arguments";
        return nullptr;
    }
    return MakeInstantCommand(ListButtons);
}
