#pragma once
// A behaviour attached to a GameObject. The world calls its hooks:
// Awake (when its object is first active), OnEnable, Start (once, before its first Update, on the
// frame after it was created), Update, FixedUpdate, OnDisable, OnDestroy, OnApplicationPause,
// OnApplicationQuit. An exception escaping a hook is logged with the object's name.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool dead() const { return _dead; }

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRunning(RoutineId id) const;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  public:
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* _gameObject = nullptr;
    uint64_t _serial = 0;
    int64_t _createdFrame = 0;  // Start waits for a later frame
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnabled = false;  // OnEnable ran and OnDisable has not since
    bool _started = false;
    bool _dead = false;
};

}  // namespace engine
