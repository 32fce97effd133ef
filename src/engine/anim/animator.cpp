/*
 * Runs an AnimatorController's state machine and writes the sampled poses to the object and its
 * children. Rebuild turns the controller's names into per-layer tables of hashes and indexes and
 * enters the default states. From then on Step goes through the layers in order: it looks for a
 * transition, advances the state times, fires the events passed and samples the result. Bind looks
 * up the target objects when a newly entered state is first sampled, and Apply writes the values.
 * During a fade two states run, current and next, until next takes over.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {
// Builds the table for the reflected CRC-32: one entry per byte value, each made by eight
// shift-and-xor steps. StringToHash then needs one lookup per character.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// Where in the clip a state's time falls: wrapped for loops, held at the ends otherwise.
float ClipTime(const AnimationClip& clip, float time) {
    if (clip.length <= 0) return 0;
    if (clip.loop) {
        float t = std::fmod(time, clip.length);
        // fmod keeps the sign of its input, so a negative time moves up by one length: in a 2 s
        // loop, 5 gives 1 and -0.5 gives 1.5.
        return t < 0 ? t + clip.length : t;
    }
    return std::clamp(time, 0.0f, clip.length);
}

// Finds the curve of the outgoing clip that drives the same property of the same path, so that a
// fade can mix the two. Null means there is nothing to mix with.
const AnimationCurve* Matching(const AnimationClip& clip, const AnimationCurve& c) {
    for (const AnimationCurve& x : clip.curves) {
        if (x.property == c.property && x.path == c.path && x.propertyName == c.propertyName)
            return &x;
    }
    return nullptr;
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

int Animator::StringToHash(std::string_view text) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : text) c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// Pending triggers are lost too, since Rebuild clears them.
void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    Rebuild();
}

// Setting a trigger again before it is used has no further effect. Looking it up first avoids
// building a string for one already set.
void Animator::SetTrigger(std::string_view name) {
    if (_triggers.find(name) == _triggers.end()) _triggers.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    auto it = _triggers.find(name);
    if (it != _triggers.end()) _triggers.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return _triggers.find(name) != _triggers.end();
}

// A Play or SetTrigger made before this call is undone here unless keepAnimatorStateOnDisable is
// set.
void Animator::OnEnable() {
    if (!_built || !keepAnimatorStateOnDisable) Rebuild();
}

// Clearing the flags makes the next Sample call Bind again; the states and their times are kept.
void Animator::Start() {
    // Children added after the controller was set are found now.
    for (LayerRun& run : _layers) run.current.bound = run.next.bound = false;
}

void Animator::Update() {
    Step(static_cast<float>(world().deltaTime()));
}

// The hash and index tables run parallel to the controller's states and transitions. They are
// filled only here, so adding states or transitions to a controller in use needs another Rebuild,
// for example through setController.
void Animator::Rebuild() {
    _triggers.clear();
    _layers.clear();
    _built = true;
    if (!_controller) return;
    _layers.resize(_controller->layers.size());
    for (size_t li = 0; li < _layers.size(); ++li) {
        const AnimatorLayer& layer = _controller->layers[li];
        LayerRun& run = _layers[li];
        for (const AnimatorState& s : layer.states) {
            run.shortHashes.push_back(StringToHash(s.name));
            run.fullHashes.push_back(StringToHash(layer.name + "." + s.name));
        }
        for (const AnimatorTransition& t : layer.transitions) {
            run.transFrom.push_back(t.from.empty() ? -1 : std::max(layer.FindState(t.from), -2));
            run.transTo.push_back(layer.FindState(t.to));
        }
        // A default name that matches no state falls back to the first state. A layer without
        // states keeps state -1, which makes Step pass over it.
        int def = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
        if (def < 0 || def >= static_cast<int>(layer.states.size()))
            def = layer.states.empty() ? -1 : 0;
        if (def >= 0) Enter(static_cast<int>(li), run.current, def, 0);
    }
}

const AnimatorState* Animator::StateOf(int layer, int state) const {
    if (!_controller || layer < 0 || layer >= static_cast<int>(_controller->layers.size()))
        return nullptr;
    const auto& states = _controller->layers[static_cast<size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<size_t>(state)];
}

float Animator::LengthOf(int layer, int state) const {
    const AnimatorState* s = StateOf(layer, state);
    if (!s) return 0;
    return s->clip ? s->clip->length : 1.0f;  // an empty state lasts a second
}

// A state of zero length counts as finished at once. Otherwise the result is not clamped: 3 s into
// a 2 s clip is 1.5.
float Animator::Normalized(int layer, const Playing& p) const {
    float len = LengthOf(layer, p.state);
    return len > 0 ? p.time / len : 1.0f;
}

// The targets found earlier belong to the previous state's clip, so the slot must be bound again.
// Fading is left for the caller to set.
void Animator::Enter(int /*layer*/, Playing& slot, int state, float time) {
    slot.state = state;
    slot.time = time;
    slot.bound = false;
}

// Fills one target per curve, in curve order, because Sample pairs the two by index.
void Animator::Bind(int layer, Playing& slot) {
    slot.bound = true;
    slot.targets.clear();
    const AnimatorState* s = StateOf(layer, slot.state);
    if (!s || !s->clip) return;
    for (const AnimationCurve& c : s->clip->curves) {
        if (c.path.empty()) {
            slot.targets.emplace_back(&gameObject());
        } else {
            Transform* t = transform().Find(c.path);
            // A child that isn't found still gets a null entry, which keeps the indexes aligned
            // and which Apply skips. It is not searched for again until the state is entered anew
            // or Start runs.
            slot.targets.emplace_back(t ? &t->gameObject() : nullptr);
        }
    }
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layer, p.state);
    if (!s) return info;
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    info.fullPathHash = run.fullHashes[static_cast<size_t>(p.state)];
    info.shortNameHash = run.shortHashes[static_cast<size_t>(p.state)];
    info.length = LengthOf(layer, p.state);
    info.normalizedTime = Normalized(layer, p);
    info.speed = s->speed;
    info.loop = s->clip && s->clip->loop;
    return info;
}

// During a fade this is still the outgoing state; the incoming one becomes current only when the
// fade ends.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, _layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !_layers[static_cast<size_t>(layer)].fading)
        return {};
    return Info(layer, _layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && _layers[static_cast<size_t>(layer)].fading;
}

// Accepts full-path and short-name hashes alike. Unlike Play it doesn't build the tables, so
// before the first Rebuild it returns false.
bool Animator::HasState(int layer, int stateHash) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    return std::find(run.fullHashes.begin(), run.fullHashes.end(), stateHash) !=
               run.fullHashes.end() ||
           std::find(run.shortHashes.begin(), run.shortHashes.end(), stateHash) !=
               run.shortHashes.end();
}

// Sampling at once puts the new pose on the objects without waiting for the next Update. Triggers
// stay as they are, and events before the start time don't fire.
bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!_built) Rebuild();
    if (layer < 0 || layer >= layerCount()) return false;
    int hash = StringToHash(stateName);
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    const auto& hashes =
        stateName.find('.') != std::string_view::npos ? run.fullHashes : run.shortHashes;
    auto it = std::find(hashes.begin(), hashes.end(), hash);
    // The other overload compares both kinds of hash, so a state whose own name contains a '.' is
    // still found.
    if (it == hashes.end()) return Play(hash, layer, normalizedTime);
    int state = static_cast<int>(it - hashes.begin());
    LayerRun& r = _layers[static_cast<size_t>(layer)];
    r.fading = false;
    Enter(layer, r.current, state, normalizedTime * LengthOf(layer, state));
    Sample(layer);
    return true;
}

bool Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!_built) Rebuild();
    if (layer < 0 || layer >= layerCount()) return false;
    LayerRun& r = _layers[static_cast<size_t>(layer)];
    int state = -1;
    for (size_t i = 0; i < r.fullHashes.size() && state < 0; ++i) {
        if (r.fullHashes[i] == stateHash || r.shortHashes[i] == stateHash)
            state = static_cast<int>(i);
    }
    if (state < 0) return false;
    r.fading = false;
    // Converts to seconds: 0.5 in a 2 s clip starts at 1 s. When states share a hash, the first
    // one was chosen above.
    Enter(layer, r.current, state, normalizedTime * LengthOf(layer, state));
    Sample(layer);
    return true;
}

// Takes at most one transition, the first in list order whose conditions hold. It must not run
// during a fade, because it would overwrite the incoming state.
void Animator::CheckTransitions(int layer) {
    LayerRun& run = _layers[static_cast<size_t>(layer)];
    const AnimatorLayer& def = _controller->layers[static_cast<size_t>(layer)];
    for (size_t i = 0; i < def.transitions.size(); ++i) {
        const AnimatorTransition& t = def.transitions[i];
        int from = run.transFrom[i], to = run.transTo[i];
        if (to < 0 || from == -2) continue;
        if (from >= 0 && from != run.current.state) continue;
        // Skipping here leaves the trigger set, so it can still start a transition once another
        // state is playing.
        if (from == -1 && to == run.current.state && !t.canTransitionToSelf) continue;
        if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) continue;
        // This test comes before the trigger is consumed, so a trigger set early waits for the
        // exit time: 0.9 in a 2 s clip means 1.8 s.
        if (t.hasExitTime && Normalized(layer, run.current) < t.exitTime) continue;
        // All layers share one trigger set, so a layer that uses a trigger takes it away from the
        // layers after it.
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        if (t.duration <= 0) {
            Enter(layer, run.current, to, 0);
        } else {
            Enter(layer, run.next, to, 0);
            run.fading = true;
            run.fadeElapsed = 0;
            run.fadeDuration = t.duration;
        }
        return;
    }
}

void Animator::Step(float dt) {
    if (!_controller) return;
    if (!_built) Rebuild();
    dt *= speed;
    for (int li = 0; li < layerCount(); ++li) {
        LayerRun& run = _layers[static_cast<size_t>(li)];
        if (run.current.state < 0) continue;
        // Checked before time advances, so an exit time reached in this step is acted on in the
        // next one. A state entered here already receives this step's dt.
        if (!run.fading) CheckTransitions(li);
        const AnimatorState* cur = StateOf(li, run.current.state);
        float before = run.current.time;
        run.current.time += dt * (cur ? cur->speed : 1.0f);
        // Events fire before Sample, so a handler sees the objects in the pose of the previous
        // step.
        FireEvents(li, run.current, before, run.current.time);
        if (run.fading) {
            const AnimatorState* nxt = StateOf(li, run.next.state);
            float nb = run.next.time;
            run.next.time += dt * (nxt ? nxt->speed : 1.0f);
            FireEvents(li, run.next, nb, run.next.time);
            // The fade follows the animator's speed but not the states' own. With a duration of
            // 0.25 and steps of 0.1 it ends on the third step.
            run.fadeElapsed += dt;
            if (run.fadeElapsed >= run.fadeDuration) {
                std::swap(run.current, run.next);  // keeps both target buffers for reuse
                run.fading = false;
            }
        }
        Sample(li);
    }
}

// Writes the current state first and the incoming one over it. Since Step goes layer by layer, a
// later layer overwrites what an earlier one wrote to the same property.
void Animator::Sample(int layer) {
    LayerRun& run = _layers[static_cast<size_t>(layer)];
    if (!run.current.bound) Bind(layer, run.current);
    if (run.fading && !run.next.bound) Bind(layer, run.next);
    const AnimatorState* cur = StateOf(layer, run.current.state);
    const AnimationClip* curClip = cur ? cur->clip.get() : nullptr;
    if (curClip) {
        float t = ClipTime(*curClip, run.current.time);
        for (size_t i = 0; i < curClip->curves.size() && i < run.current.targets.size(); ++i)
            Apply(curClip->curves[i], run.current.targets[i], curClip->curves[i].Evaluate(t));
    }
    if (!run.fading) return;
    const AnimatorState* nxt = StateOf(layer, run.next.state);
    if (!nxt || !nxt->clip) return;
    const AnimationClip& clip = *nxt->clip;
    float w =
        run.fadeDuration > 0 ? std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f) : 1.0f;
    float t = ClipTime(clip, run.next.time);
    for (size_t i = 0; i < clip.curves.size() && i < run.next.targets.size(); ++i) {
        const AnimationCurve& c = clip.curves[i];
        Vec4 v = c.Evaluate(t);
        // The outgoing value is evaluated again from its curve rather than read back from the
        // object. A curve without a counterpart applies at full strength from the start of the
        // fade, and Active switches at once, as it can't be mixed.
        const AnimationCurve* from = curClip ? Matching(*curClip, c) : nullptr;
        if (from && c.property != AnimProperty::Active)
            v = glm::mix(from->Evaluate(ClipTime(*curClip, run.current.time)), v, w);
        Apply(c, run.next.targets[i], v);
    }
}

void Animator::Apply(const AnimationCurve& curve, const Ref<GameObject>& target, const Vec4& v) {
    GameObject* go = target.get();
    if (!go) return;
    switch (curve.property) {
        case AnimProperty::LocalPosition:
            go->transform().setLocalPosition(Vec3(v));
            break;
        case AnimProperty::LocalEulerAngles:
            go->transform().setLocalEulerAngles(Vec3(v));
            break;
        case AnimProperty::LocalScale:
            go->transform().setLocalScale(Vec3(v));
            break;
        case AnimProperty::MaterialFloat:
            if (auto* r = go->GetComponent<Renderer>())
                r->material()->SetFloat(curve.propertyName, v.x);
            break;
        case AnimProperty::MaterialColor:
            if (auto* r = go->GetComponent<Renderer>())
                r->material()->SetColor(curve.propertyName, Color::FromVec4(v));
            break;
        case AnimProperty::Active: {
            bool active = v.x > 0.5f;
            // Calls SetActive only on a change, as the curve is applied on every sample.
            if (go->activeSelf() != active) go->SetActive(active);
            break;
        }
    }
}

// The range includes from but not to, so consecutive steps don't fire an event twice, and one at
// time 0 fires on the first step. Playing backwards fires nothing.
void Animator::FireEvents(int layer, const Playing& p, float from, float to) {
    if (!onEvent || to <= from) return;
    const AnimatorState* s = StateOf(layer, p.state);
    if (!s || !s->clip || s->clip->events.empty()) return;
    // Copy what the callback might invalidate (it may change this animator's controller).
    std::shared_ptr<AnimationClip> clip = s->clip;
    auto handler = onEvent;
    const float len = clip->length;
    if (!clip->loop || len <= 0) {
        for (const AnimationEvent& e : clip->events)
            if (e.time >= from && e.time < to) handler(e);
        return;
    }
    // Each loop passed fires its events once; [from, to) in clip time per loop.
    int first = static_cast<int>(std::floor(from / len)),
        last = static_cast<int>(std::floor(to / len));
    // Limits the work of one very long step to 65 loops; events of later loops are dropped.
    last = std::min(last, first + 64);
    for (int k = first; k <= last; ++k) {
        // Cuts the step's range to loop k and shifts it to clip time. With a length of 2, going
        // from 1.5 to 4.5 covers [1.5, 2), [0, 2) and [0, 0.5).
        float a = std::max(from, k * len) - k * len, b = std::min(to, (k + 1) * len) - k * len;
        for (const AnimationEvent& e : clip->events)
            if (e.time >= a && e.time < b) handler(e);
    }
}

}  // namespace engine
