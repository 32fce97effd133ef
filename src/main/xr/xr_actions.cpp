// The one action set: select (the touch pad's tap), a stick (its swipes) and recentre, with
// suggested bindings for the common controllers. A profile the runtime does not know is
// skipped; the others still bind.
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "main/xr/xr_internal.h"

namespace xr {
namespace {

struct Binding {
    const char* action;  // "select", "stick" or "recentre"
    const char* path;
};

struct Profile {
    const char* path;
    std::vector<Binding> bindings;
};

// Built on the first call and shared by reference after that. Where a hand lists both a thumbstick
// and a trackpad for stick, both feed the one action, and OpenXR reports the input pushed
// furthest. A boolean action bound to a trigger's value is also allowed: the runtime turns the
// analogue pull into pressed or not pressed by its own threshold.
const std::vector<Profile>& Profiles() {
    static const std::vector<Profile> profiles = {
        {"/interaction_profiles/khr/simple_controller",
         {{"select", "/user/hand/left/input/select/click"},
          {"select", "/user/hand/right/input/select/click"},
          {"recentre", "/user/hand/left/input/menu/click"},
          {"recentre", "/user/hand/right/input/menu/click"}}},
        {"/interaction_profiles/valve/index_controller",
         {{"select", "/user/hand/left/input/trigger/click"},
          {"select", "/user/hand/right/input/trigger/click"},
          {"stick", "/user/hand/left/input/thumbstick"},
          {"stick", "/user/hand/right/input/thumbstick"},
          {"stick", "/user/hand/left/input/trackpad"},
          {"stick", "/user/hand/right/input/trackpad"},
          {"recentre", "/user/hand/left/input/b/click"},
          {"recentre", "/user/hand/right/input/b/click"}}},
        {"/interaction_profiles/oculus/touch_controller",
         {{"select", "/user/hand/left/input/trigger/value"},
          {"select", "/user/hand/right/input/trigger/value"},
          {"stick", "/user/hand/left/input/thumbstick"},
          {"stick", "/user/hand/right/input/thumbstick"},
          {"recentre", "/user/hand/left/input/menu/click"}}},
        {"/interaction_profiles/htc/vive_controller",
         {{"select", "/user/hand/left/input/trigger/click"},
          {"select", "/user/hand/right/input/trigger/click"},
          {"stick", "/user/hand/left/input/trackpad"},
          {"stick", "/user/hand/right/input/trackpad"},
          {"recentre", "/user/hand/left/input/menu/click"},
          {"recentre", "/user/hand/right/input/menu/click"}}},
        {"/interaction_profiles/microsoft/motion_controller",
         {{"select", "/user/hand/left/input/trigger/value"},
          {"select", "/user/hand/right/input/trigger/value"},
          {"stick", "/user/hand/left/input/thumbstick"},
          {"stick", "/user/hand/right/input/thumbstick"},
          {"stick", "/user/hand/left/input/trackpad"},
          {"stick", "/user/hand/right/input/trackpad"},
          {"recentre", "/user/hand/left/input/menu/click"},
          {"recentre", "/user/hand/right/input/menu/click"}}},
    };
    return profiles;
}

bool MakeAction(XrActionSet set, const char* name, const char* localized, XrActionType type,
                XrAction& action, std::string& reason) {
    XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
    // The braces above zero the struct and the copy stops one short of the array, so a longer name
    // is cut but still ends in a null.
    std::strncpy(info.actionName, name, XR_MAX_ACTION_NAME_SIZE - 1);
    std::strncpy(info.localizedActionName, localized, XR_MAX_LOCALIZED_ACTION_NAME_SIZE - 1);
    info.actionType = type;
    XrResult r = xrCreateAction(set, &info, &action);
    if (XR_FAILED(r)) {
        reason =
            engine::Fmt("the headset's {0} action could not be made: {1}", name, ResultName(r));
        return false;
    }
    return true;
}

}  // namespace

// Needs the instance and the session to exist already. The order is fixed by OpenXR: the set, its
// actions, the suggested bindings, then the attach, after which neither the set nor the
// suggestions can change. A false return leaves whatever was made in the members, for
// DestroyActions to release.
bool Session::Impl::MakeActions(std::string& reason) {
    XrActionSetCreateInfo setInfo{XR_TYPE_ACTION_SET_CREATE_INFO};
    std::strncpy(setInfo.actionSetName, "spherecast", XR_MAX_ACTION_SET_NAME_SIZE - 1);
    std::strncpy(setInfo.localizedActionSetName, "spherecast",
                 XR_MAX_LOCALIZED_ACTION_SET_NAME_SIZE - 1);
    XrResult r = xrCreateActionSet(instance, &setInfo, &actionSet);
    if (XR_FAILED(r)) {
        reason = engine::Fmt("the headset's action set could not be made: {0}", ResultName(r));
        return false;
    }
    // The chain stops at the first action that fails, so reason names that one. The types must
    // match the getters in SyncActions: boolean for select and recentre, a two-axis vector for
    // stick.
    if (!MakeAction(actionSet, "select", "Select", XR_ACTION_TYPE_BOOLEAN_INPUT, selectAction,
                    reason) ||
        !MakeAction(actionSet, "stick", "Swipe", XR_ACTION_TYPE_VECTOR2F_INPUT, stickAction,
                    reason) ||
        !MakeAction(actionSet, "recentre", "Recentre", XR_ACTION_TYPE_BOOLEAN_INPUT, recentreAction,
                    reason))
        return false;

    int bound = 0;
    for (const Profile& profile : Profiles()) {
        XrPath profilePath = XR_NULL_PATH;
        // This converts any well-formed path, known to the runtime or not, so an unsupported
        // profile only shows at the suggestion below.
        if (XR_FAILED(xrStringToPath(instance, profile.path, &profilePath))) continue;
        std::vector<XrActionSuggestedBinding> suggested;
        for (const Binding& b : profile.bindings) {
            XrPath path = XR_NULL_PATH;
            if (XR_FAILED(xrStringToPath(instance, b.path, &path))) continue;
            // Names are compared by text, and anything other than select or stick ends up as
            // recentre, so a new action needs a case of its own here.
            XrAction action = std::strcmp(b.action, "select") == 0  ? selectAction
                              : std::strcmp(b.action, "stick") == 0 ? stickAction
                                                                    : recentreAction;
            suggested.push_back({action, path});
        }
        XrInteractionProfileSuggestedBinding s{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
        s.interactionProfile = profilePath;
        s.countSuggestedBindings = static_cast<uint32_t>(suggested.size());
        s.suggestedBindings = suggested.data();
        // All of a profile's bindings go in one call, because a later suggestion for the same
        // profile replaces the earlier one. The runtime takes or refuses the list as a whole. The
        // array has to live only until the call returns.
        r = xrSuggestInteractionProfileBindings(instance, &s);
        if (XR_SUCCEEDED(r)) {
            ++bound;
        } else {
            engine::Log::Info(
                engine::Fmt("headset: no bindings for {0}: {1}", profile.path, ResultName(r)));
        }
    }
    // Not a failure: the session can still run without controller input.
    if (bound == 0) engine::Log::Warning("headset: no controller profile took the bindings");

    XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    attach.countActionSets = 1;
    attach.actionSets = &actionSet;
    // A session accepts action sets only once, so everything must be in place by now.
    r = xrAttachSessionActionSets(session, &attach);
    if (XR_FAILED(r)) {
        reason = engine::Fmt("the headset's actions could not be attached: {0}", ResultName(r));
        return false;
    }
    return true;
}

// Reads the controller's state into the shared controller field. Recentre is cleared before any
// early return, so one press cannot be acted on again in a later frame; select and stick keep
// their last values when the sync does not go through.
void Session::Impl::SyncActions() {
    controller.recentre = false;
    if (actionSet == XR_NULL_HANDLE) return;
    XrActiveActionSet active{actionSet, XR_NULL_PATH};
    XrActionsSyncInfo sync{XR_TYPE_ACTIONS_SYNC_INFO};
    sync.countActiveActionSets = 1;
    sync.activeActionSets = &active;
    XrResult r = xrSyncActions(session, &sync);
    // OpenXR counts this as a success code, so it is picked out by name before the general check;
    // there is no fresh input to read without focus.
    if (r == XR_SESSION_NOT_FOCUSED) return;
    if (!Check(r, "xrSyncActions")) return;

    XrActionStateGetInfo get{XR_TYPE_ACTION_STATE_GET_INFO};
    XrActionStateBoolean b{XR_TYPE_ACTION_STATE_BOOLEAN};
    get.action = selectAction;
    if (XR_SUCCEEDED(xrGetActionStateBoolean(session, &get, &b)))
        controller.select = b.isActive && b.currentState;
    // Starts from a blank struct, so nothing of the select reading carries over into recentre.
    b = {XR_TYPE_ACTION_STATE_BOOLEAN};
    get.action = recentreAction;
    // True only on the sync where the button goes down: held over three syncs it gives true,
    // false, false. Select has no such test, since its held state is wanted.
    if (XR_SUCCEEDED(xrGetActionStateBoolean(session, &get, &b)))
        controller.recentre = b.isActive && b.currentState && b.changedSinceLastSync;
    XrActionStateVector2f v{XR_TYPE_ACTION_STATE_VECTOR2F};
    get.action = stickAction;
    // An inactive stick reads as centred, so a controller that drops out while pushed does not
    // leave a swipe held out.
    if (XR_SUCCEEDED(xrGetActionStateVector2f(session, &get, &v)))
        controller.stick =
            v.isActive ? engine::Vec2(v.currentState.x, v.currentState.y) : engine::Vec2(0, 0);
}

// Clearing the handles makes a second call harmless and lets SyncActions return at its null test.
// The blank controller state drops a button that was still held.
void Session::Impl::DestroyActions() {
    // The set takes its actions with it.
    if (actionSet != XR_NULL_HANDLE) xrDestroyActionSet(actionSet);
    actionSet = XR_NULL_HANDLE;
    selectAction = stickAction = recentreAction = XR_NULL_HANDLE;
    controller = {};
}

ControllerState Session::controller() const {
    return _impl->controller;
}

}  // namespace xr
