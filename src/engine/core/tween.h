#pragma once
// Tweens: a value, position, local position, rotation or local rotation animated over a duration
// with an easing curve. Each tween is owned by a GameObject and dies with it (no callback runs
// after its owner is gone). On every frame the step callback receives the current value; the last
// step lands exactly on the end value and only then the completion callback runs. A tween belongs
// to the world of its target: its handle acts on that world whichever world is current.
//
//   Tween::Value(*gameObject, 0, 1, 3).SetEase(Ease::InOutCubic).OnUpdate(fn).OnComplete(done);
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject;
class TweenSystem;

enum class TweenKind {
    Value,
    Vector,
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    LocalScale
};

class TweenSystem : public Object {
  public:
    struct Slot {
        uint64_t id = 0;
        TweenKind kind = TweenKind::Value;
        Ref<GameObject> owner;
        const GameObject* ownerRaw = nullptr;
        double start = 0;
        float delay = 0;
        float duration = 0;
        Ease ease = Ease::Linear;
        bool begun = false;
        bool alive = true;
        Vec4 from{0}, to{0};
        Quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};
        std::function<void(float)> onUpdate;
        std::function<void(const Vec4&)> onUpdateVector;
        std::function<void()> onComplete;
    };

    TweenSystem();
    uint64_t Add(std::unique_ptr<Slot> slot);
    Slot* Find(uint64_t id);
    void Step(double time);
    void KillOwnedBy(const GameObject& owner);
    bool AnyOwnedBy(const GameObject& owner) const;
    size_t aliveCount() const;

  private:
    void Begin(Slot& s);
    void Apply(Slot& s, float eased, bool last);

    std::vector<std::unique_ptr<Slot>> _slots;
    uint64_t _nextId = 1;
};

class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(TweenSystem& system, uint64_t id);

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // Value tweens get the value; transform tweens get the eased progress (0..1).
    TweenHandle& OnUpdate(std::function<void(float)> fn);
    // Vector tweens get the current vector.
    TweenHandle& OnUpdateVector(std::function<void(const Vec4&)> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    void Kill();
    bool IsAlive() const;
    uint64_t id() const { return _id; }

  private:
    TweenSystem::Slot* Find() const;
    Ref<TweenSystem> _system;  // reads null once the world is gone
    uint64_t _id = 0;
};

class Tween {
  public:
    static TweenHandle Value(GameObject& owner, float from, float to, float seconds);
    static TweenHandle Vector(GameObject& owner, const Vec4& from, const Vec4& to, float seconds);
    static TweenHandle Move(GameObject& target, const Vec3& to, float seconds);
    static TweenHandle MoveLocal(GameObject& target, const Vec3& to, float seconds);
    static TweenHandle Rotate(GameObject& target, const Quat& to, float seconds);
    static TweenHandle RotateLocal(GameObject& target, const Quat& to, float seconds);
    static TweenHandle ScaleLocal(GameObject& target, const Vec3& to, float seconds);
    // Kills every tween the object owns, without callbacks.
    static void KillAll(GameObject& owner);
    static bool IsTweening(const GameObject& owner);
};

}  // namespace engine
