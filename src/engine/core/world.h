#pragma once
// The World owns every GameObject and runs the frame. One frame, in order:
//   1. work posted to the main thread (from any thread), then Input hooks
//   2. fixed steps (FixedUpdate, at fixedDeltaTime)
//   3. Start of components that have not started and were created before this frame (a template
//      instantiated during this frame, even by posted work, starts on the next one, so whoever
//      asked for it can set it up first)
//   4. Update of started components, in creation order
//   5. routines
//   6. tweens
//   7. network and task completions (Completion hooks)
//   8. end-of-frame destruction (deferred Destroy), then EndOfFrame hooks, then the destruction
//      those hooks asked for
// Rendering happens after Step, driven by the front end.
//
// Every call into application code runs through Guard (engine/core/guard.h): a failure is logged
// with the object's name and the frame goes on.
//
// An object is busy while it is being destroyed: its hooks may not create children under it, add
// components to it or move objects into or out of it (each is refused with a log line); they post
// the work instead.
//
// Headless worlds use a fixed step (1/60 s): frame time is frameCount / 60 exactly, and real time
// since start-up follows it, so runs are deterministic. Windowed worlds use real time. (The
// headless front end paces these frames to real time while workers run; see main/.)
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/service_slots.h"

namespace engine {

class TweenSystem;
class PhysicsWorld;

enum class FramePhase { Input, Completion, EndOfFrame };

struct ClockConfig {
    bool fixedStep = true;
    int framesPerSecond = 60;
};

class World {
  public:
    explicit World(ClockConfig clock = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose clock Time reads and in which new objects are created.
    static World& Current();
    static World* CurrentOrNull();

    // --- objects ---
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame; children go too.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at once: hooks run now, handles read null now; memory is freed at frame end.
    void DestroyImmediate(GameObject* object);
    // First object with this name; active ones only unless includeInactive.
    GameObject* FindObject(std::string_view name, bool includeInactive = false) const;
    // Root objects (no parent) that are alive, in creation order.
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const;

    // While a batch is open, Awake and OnEnable of new components wait until the batch closes,
    // so a template builds its whole tree before any of its components wakes up.
    class AwakeBatch {
      public:
        explicit AwakeBatch(World& w);
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

      private:
        World& _world;
    };

    // --- frame ---
    // Runs one frame. realDeltaSeconds is used by real-time worlds only.
    void Step(double realDeltaSeconds = 0);
    void RunFrames(int count);
    // Steps until pred holds or maxSeconds of frame time pass; true if it held.
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds);

    double time() const { return _time; }
    double deltaTime() const { return _deltaTime; }
    int64_t frameCount() const { return _frameCount; }
    double realtimeSinceStartup() const;
    double fixedDeltaTime() const { return _fixedDeltaTime; }
    void setFixedDeltaTime(double dt) { _fixedDeltaTime = dt; }
    bool fixedClock() const { return _clock.fixedStep; }
    // Changes the clock before the first frame (a run built for a window that then could not
    // open continues on the headless clock). False, and nothing changes, once a frame has run.
    bool UseClock(ClockConfig clock);
    int targetFrameRate() const { return _targetFrameRate; }
    void setTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Thread-safe: runs fn on the main thread at the start of the next frame. A failure is logged
    // with the name of the object whose code posted it (none from other threads).
    void Post(std::function<void()> fn);
    // Runs fn in phase every frame until removed; named in failures like posted work.
    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // --- application ---
    void SetPaused(bool paused);
    bool paused() const { return _paused; }
    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }
    // Calls OnApplicationQuit on every live component, once.
    void RunQuitHooks();

    // Runs when the world goes away, after its objects' destroy hooks. Run-wide state belongs in
    // services() instead, which goes with the world by itself.
    void OnShutdown(std::function<void()> fn);

    // The run's singletons, registries and platform stand-ins; they go when the world goes.
    ServiceSlots& services() { return _services; }

    TweenSystem& tweens() { return *_tweens; }
    PhysicsWorld* physics() const { return _physics.get(); }
    void SetPhysics(std::unique_ptr<PhysicsWorld> physics);

    // --- routines (used by Component) ---
    // Stopping a routine also stops the routine it awaits (and so on down); a stopped routine
    // never resumes. Stopping one whose code is running now takes effect when it next waits.
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    bool IsRoutineRunning(RoutineId id) const;
    Component* runningRoutineOwner() const { return _runningOwner; }
    size_t routineCount() const;

    // Internal: bring a component in line with its object becoming active or inactive.
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);

  private:
    friend class GameObject;
    friend class Component;

    struct RoutineSlot {
        uint64_t id = 0;
        std::coroutine_handle<Routine::promise_type> handle;
        Component* owner = nullptr;
        std::weak_ptr<void> ownerLife;
        bool done = false;
        bool busy = false;           // its code (body or wait condition) is running now
        bool stopRequested = false;  // stop once it is no longer busy
    };
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
        std::string owner;  // who added it, for failures
        bool removed = false;
    };
    struct PostedWork {
        std::function<void()> fn;
        std::string owner;
    };

    void RegisterComponent(Component* c);
    void WakeComponent(Component* c);
    void CallHook(Component* c, void (Component::*hook)(), const char* name);
    void KillObject(GameObject* root);
    void KillComponent(Component* c);
    // Keeps a component refused by a busy object until the end of the frame, never running it.
    void Refuse(std::unique_ptr<Component> component);
    void ResumeSlot(size_t index);
    bool SlotReady(const Routine::promise_type& promise) const;
    long FindSlot(uint64_t id) const;
    void StopSlot(size_t index);
    void EndSlot(size_t index);
    void RunRoutines();
    void RunPosted();
    void ProcessDestroyQueue();
    void Compact();
    void RunHooks(FramePhase phase);
    void AdvanceClock(double realDelta);

    ClockConfig _clock;
    double _time = 0;
    double _deltaTime = 0;
    int64_t _frameCount = 0;
    double _fixedDeltaTime = 0.02;
    double _fixedAccumulator = 0;
    double _realStart = 0;
    int _targetFrameRate = 60;
    bool _paused = false;
    bool _quitRequested = false;
    bool _quitHooksRan = false;

    uint64_t _nextSerial = 1;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // creation order; dead ones removed at frame end
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<std::unique_ptr<Component>> _refused;
    bool _needsCompact = false;

    int _awakeBatchDepth = 0;
    std::vector<Ref<Component>> _pendingAwake;

    std::vector<RoutineSlot> _routines;
    uint64_t _nextRoutineId = 1;
    Component* _runningOwner = nullptr;

    std::mutex _postMutex;
    std::vector<PostedWork> _posted;
    std::vector<PostedWork> _postedSwap;
    std::vector<std::shared_ptr<Hook>> _hooks;  // shared: a running hook outlives its removal
    int _nextHookId = 1;

    std::unique_ptr<TweenSystem> _tweens;
    std::unique_ptr<PhysicsWorld> _physics;
    std::vector<std::function<void()>> _shutdown;
    World* _previousCurrent = nullptr;
    // Last, so it is destroyed first once the destructor has killed every object: a component's
    // destroy hook still finds the services it reads.
    ServiceSlots _services;
};

// The frame clock of the current world.
struct Time {
    static float time() { return static_cast<float>(World::Current().time()); }
    static double timeAsDouble() { return World::Current().time(); }
    static float deltaTime() { return static_cast<float>(World::Current().deltaTime()); }
    static float fixedDeltaTime() { return static_cast<float>(World::Current().fixedDeltaTime()); }
    static int64_t frameCount() { return World::Current().frameCount(); }
    static float realtimeSinceStartup() {
        return static_cast<float>(World::Current().realtimeSinceStartup());
    }
};

}  // namespace engine
