/*
 * Animates numbers, vectors and object transforms over world time. The Tween functions build a
 * slot through Make and add it to the world's TweenSystem; the returned handle holds only the
 * system and an id, and looks the slot up on each use. Step then drives every slot: it waits out
 * the delay, captures the starting pose, applies the eased value and finally calls the completion.
 * Killing only clears a flag, and slots are erased at the end of Step, so callbacks may kill or
 * add tweens while it runs.
 */
#include "engine/core/tween.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {
TweenHandle Make(GameObject& owner, TweenKind kind, float seconds, const Vec4& from, const Vec4& to,
                 const Quat& qto = Quat(1, 0, 0, 0)) {
    auto s = std::make_unique<TweenSystem::Slot>();
    s->kind = kind;
    s->owner = Ref<GameObject>(owner);
    s->ownerRaw = &owner;
    // Time runs from creation, in the owner's world clock; Step compares against the same clock.
    s->start = owner.world().time();
    s->duration = seconds;
    s->from = from;
    s->to = to;
    s->qto = qto;
    TweenSystem& system = owner.world().tweens();
    uint64_t id = system.Add(std::move(s));
    return TweenHandle(system, id);
}
}  // namespace

TweenHandle::TweenHandle(TweenSystem& system, uint64_t id) : _system(system), _id(id) {}

// Gives null once the system is gone or the slot has been erased, which turns the setters and Kill
// into no-ops on a finished tween.
TweenSystem::Slot* TweenHandle::Find() const {
    TweenSystem* system = _system.get();
    return system ? system->Find(_id) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* s = Find()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Replaces any earlier delay and counts from the tween's creation, not from this call.
    if (auto* s = Find()) s->delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void(float)> fn) {
    if (auto* s = Find()) s->onUpdate = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnUpdateVector(std::function<void(const Vec4&)> fn) {
    if (auto* s = Find()) s->onUpdateVector = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* s = Find()) s->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill() {
    if (auto* s = Find()) s->alive = false;
}

bool TweenHandle::IsAlive() const {
    auto* s = Find();
    // A tween whose owner is gone is reported dead even before Step has cleared its flag.
    return s && s->alive && s->owner;
}

TweenHandle Tween::Value(GameObject& owner, float from, float to, float seconds) {
    return Make(owner, TweenKind::Value, seconds, Vec4(from, 0, 0, 0), Vec4(to, 0, 0, 0));
}

TweenHandle Tween::Vector(GameObject& owner, const Vec4& from, const Vec4& to, float seconds) {
    return Make(owner, TweenKind::Vector, seconds, from, to);
}

TweenHandle Tween::Move(GameObject& target, const Vec3& to, float seconds) {
    // The zero start is a placeholder; Begin overwrites it with the object's position when the
    // tween starts moving.
    return Make(target, TweenKind::Position, seconds, Vec4(0), Vec4(to, 0));
}

TweenHandle Tween::MoveLocal(GameObject& target, const Vec3& to, float seconds) {
    return Make(target, TweenKind::LocalPosition, seconds, Vec4(0), Vec4(to, 0));
}

TweenHandle Tween::Rotate(GameObject& target, const Quat& to, float seconds) {
    return Make(target, TweenKind::Rotation, seconds, Vec4(0), Vec4(0), to);
}

TweenHandle Tween::RotateLocal(GameObject& target, const Quat& to, float seconds) {
    return Make(target, TweenKind::LocalRotation, seconds, Vec4(0), Vec4(0), to);
}

TweenHandle Tween::ScaleLocal(GameObject& target, const Vec3& to, float seconds) {
    return Make(target, TweenKind::LocalScale, seconds, Vec4(0), Vec4(to, 0));
}

void Tween::KillAll(GameObject& owner) {
    owner.world().tweens().KillOwnedBy(owner);
}

bool Tween::IsTweening(const GameObject& owner) {
    return owner.world().tweens().AnyOwnedBy(owner);
}

TweenSystem::TweenSystem() {
    _slots.reserve(1024);
}

uint64_t TweenSystem::Add(std::unique_ptr<Slot> slot) {
    // Ids only grow and slots are appended, so the list stays sorted by id. Find's binary search
    // depends on that.
    slot->id = _nextId++;
    uint64_t id = slot->id;
    _slots.push_back(std::move(slot));
    return id;
}

TweenSystem::Slot* TweenSystem::Find(uint64_t id) {
    // Slots are ordered by id: binary search.
    auto it =
        std::lower_bound(_slots.begin(), _slots.end(), id,
                         [](const std::unique_ptr<Slot>& s, uint64_t v) { return s->id < v; });
    if (it == _slots.end() || (*it)->id != id) return nullptr;
    return it->get();
}

void TweenSystem::KillOwnedBy(const GameObject& owner) {
    for (auto& s : _slots) {
        if (s->ownerRaw == &owner) s->alive = false;
    }
}

bool TweenSystem::AnyOwnedBy(const GameObject& owner) const {
    for (auto& s : _slots) {
        // The raw pointer only compares identity. The owner check keeps a slot left by a destroyed
        // object from matching a new object at the same address.
        if (s->alive && s->ownerRaw == &owner && s->owner) return true;
    }
    return false;
}

size_t TweenSystem::aliveCount() const {
    size_t n = 0;
    for (auto& s : _slots) n += (s->alive && s->owner) ? 1 : 0;
    return n;
}

// Reads the starting pose when the delay is over rather than at creation, so a delayed move starts
// from wherever the object is by then. Value and Vector tweens already have their start.
void TweenSystem::Begin(Slot& s) {
    s.begun = true;
    Transform& t = s.owner->transform();
    switch (s.kind) {
        case TweenKind::Position:
            s.from = Vec4(t.position(), 0);
            break;
        case TweenKind::LocalPosition:
            s.from = Vec4(t.localPosition(), 0);
            break;
        case TweenKind::LocalScale:
            s.from = Vec4(t.localScale(), 0);
            break;
        case TweenKind::Rotation:
            s.qfrom = t.rotation();
            break;
        case TweenKind::LocalRotation:
            s.qfrom = t.localRotation();
            break;
        default:
            break;
    }
}

void TweenSystem::Apply(Slot& s, float e, bool last) {
    Transform& t = s.owner->transform();
    // The last step uses the target itself, so rounding or the ease curve cannot leave the result
    // slightly off.
    Vec4 v = last ? s.to : s.from + (s.to - s.from) * e;
    switch (s.kind) {
        case TweenKind::Value:
            // A Value tween reports the number itself: from 10 to 20 at eased progress 0.25 it
            // passes 12.5. Transform tweens pass the progress instead, after the switch.
            if (s.onUpdate) s.onUpdate(v.x);
            return;
        case TweenKind::Vector:
            if (s.onUpdateVector) s.onUpdateVector(v);
            return;
        case TweenKind::Position:
            t.setPosition(Vec3(v));
            break;
        case TweenKind::LocalPosition:
            t.setLocalPosition(Vec3(v));
            break;
        case TweenKind::LocalScale:
            t.setLocalScale(Vec3(v));
            break;
        case TweenKind::Rotation:
            t.setRotation(last ? s.qto : glm::slerp(s.qfrom, s.qto, e));
            break;
        case TweenKind::LocalRotation:
            t.setLocalRotation(last ? s.qto : glm::slerp(s.qfrom, s.qto, e));
            break;
    }
    if (s.onUpdate) s.onUpdate(last ? 1.0f : e);
}

void TweenSystem::Step(double time) {
    // The count is fixed up front, so tweens added by callbacks wait for the next Step.
    size_t n = _slots.size();
    for (size_t i = 0; i < n; ++i) {
        Slot& s = *_slots[i];  // slots are heap-held: callbacks may add tweens safely
        if (!s.alive) continue;
        if (!s.owner) {
            s.alive = false;
            continue;
        }
        double begin = s.start + s.delay;
        if (time < begin) continue;
        if (!s.begun) Begin(s);
        // With start 10, delay 1 and duration 2, time 12 gives (12 - 11) / 2 = 0.5. A duration of
        // zero or less completes on the first step after the delay, without dividing.
        float t =
            s.duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, (time - begin) / s.duration));
        bool last = t >= 1.0f;
        // The owner is alive here; a failing step ends its tween and the others go on.
        bool ok = Guard(s.ownerRaw, "tween", [&] {
            Apply(s, last ? 1.0f : Evaluate(s.ease, t), last);
            // The flag is tested again because an update callback may have killed the tween, and
            // then the completion is not called.
            if (last && s.alive) {
                // Cleared before the completion runs, so the callback already sees this tween as
                // finished.
                s.alive = false;
                // Moved out: the callback may set a new completion on this very handle.
                std::function<void()> done = std::move(s.onComplete);
                // The update callback may have destroyed the owner, in which case the completion
                // is dropped.
                if (done && s.owner) done();
            }
        });
        if (!ok) s.alive = false;
    }
    // Erasing waits until the loop is over, so indices and slot references stay valid during
    // callbacks. The remaining slots keep their id order.
    std::erase_if(_slots, [](const std::unique_ptr<Slot>& s) { return !s->alive; });
}

}  // namespace engine
