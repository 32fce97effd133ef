/*
 * Shows a text in the scene for a set time, on one instance chosen from those that registered
 * themselves. Instances join the registry in OnEnable and leave it in OnDestroy; Origin keeps its
 * choice while that one is active and enabled, and otherwise takes the first usable one.
 * ShowFrameless starts the Show coroutine on it.
 */
#include "app/ui/dialogs/vr_frameless_text.h"

#include <algorithm>
#include <vector>

#include "app/core/system_utils.h"
#include "app/ui/panels/d3_utils.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world_services.h"

namespace UI {
namespace {
// The instances of the current world, in a slot that lives and dies with it.
struct Registry {
    engine::Ref<VRFramelessText> origin;
    std::vector<engine::Ref<VRFramelessText>> instances;  // in the order they were first enabled
};
Registry& R() {
    return engine::CurrentService<Registry>();
}
}  // namespace

VRFramelessText* VRFramelessText::Origin() {
    Registry& r = R();
    if (VRFramelessText* o = r.origin.get(); o && o->isActiveAndEnabled()) return o;
    // Must precede the loop, which dereferences each entry without a check.
    std::erase_if(r.instances, [](const engine::Ref<VRFramelessText>& i) { return !i; });
    // Leaves the result null when no instance is usable.
    r.origin.Reset();
    for (const auto& i : r.instances) {
        if (i->isActiveAndEnabled()) {
            r.origin = i;
            break;
        }
    }
    return r.origin.get();
}

void VRFramelessText::OnEnable() {
    Registry& r = R();
    // An instance enabled again keeps its place in the list, and its text is not switched off a
    // second time.
    const bool known =
        std::any_of(r.instances.begin(), r.instances.end(),
                    [this](const engine::Ref<VRFramelessText>& i) { return i.Is(this); });
    if (!known) {
        r.instances.emplace_back(this);
        if (!framelessText) {
            engine::Log::Error("framelessText is null");
        } else {
            framelessText->setEnabled(false);
        }
    }
    // A disabled origin keeps the slot here; the next Origin call replaces it.
    if (!r.origin) r.origin = engine::Ref<VRFramelessText>(this);
}

void VRFramelessText::OnDestroy() {
    Registry& r = R();
    std::erase_if(r.instances,
                  [this](const engine::Ref<VRFramelessText>& i) { return !i || i.Is(this); });
    if (r.origin.Is(this)) r.origin.Reset();
}

void VRFramelessText::ShowFrameless(const std::string& msg, float delay,
                                    std::function<void()> callback) {
    VRFramelessText* origin = Origin();
    if (!origin) {
        engine::Log::Warning(
            engine::Fmt("ShowFrameless: no frameless text in this scene: {0}", msg));
        // The same wait as in Show, so the callback comes at the same moment with or without a
        // text.
        if (callback) Services::SystemUtils::SetTimeout(delay + kFadeSeconds, std::move(callback));
        return;
    }
    origin->StartRoutine(origin->Show(msg, delay, std::move(callback)));
}

// Text and callback are taken by value because the coroutine outlives the call; references could
// dangle after the first co_await.
engine::Routine VRFramelessText::Show(std::string msg, float delay,
                                      std::function<void()> callback) {
    if (engine::TextMesh* t = framelessText.get()) {
        t->text = msg;
        D3Utils::FadeIn(t, kFadeSeconds);
    }
    // Counted from the start of the fade-in, so a delay of 3 leaves 3 seconds after that fade.
    co_await engine::Seconds{delay + kFadeSeconds};
    // Fetched again, since the label may have gone during the wait.
    if (engine::TextMesh* t = framelessText.get()) D3Utils::FadeOut(t, kFadeSeconds);
    // Runs as the fade-out starts, not when it ends.
    if (callback) callback();
}

}  // namespace UI
