#include "engine/core/world.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {
World* g_current = nullptr;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

World::World(ClockConfig clock)
    : _clock(clock), _tweens(std::make_unique<TweenSystem>()), _physics(std::make_unique<PhysicsWorld>()) {
    _realStart = SteadySeconds();
    _previousCurrent = g_current;
    g_current = this;
    _components.reserve(1024);
    _routines.reserve(256);
}

World::~World() {
    // Destroy everything with hooks so no component outlives the world's services.
    for (auto& o : _objects) {
        if (!o->_dead && !o->_transform.parent()) KillObject(o.get());
    }
    for (auto& slot : _routines) {
        if (slot.handle) slot.handle.destroy();
    }
    _routines.clear();
    _tweens.reset();
    for (auto& fn : _shutdown) fn();
    _objects.clear();
    if (g_current == this) g_current = _previousCurrent;
}

World& World::Current() {
    if (!g_current) {
        // A world must exist before anything reads the clock; make the mistake loud but safe.
        static World fallback;
        return fallback;
    }
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void World::OnShutdown(std::function<void()> fn) { _shutdown.push_back(std::move(fn)); }

void World::SetPhysics(std::unique_ptr<PhysicsWorld> physics) { _physics = std::move(physics); }

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name), _nextSerial++);
    GameObject* raw = obj.get();
    _objects.push_back(std::move(obj));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void World::Destroy(GameObject* object) {
    if (!object || object->_dead || object->_destroyRequested) return;
    object->_destroyRequested = true;
    _destroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->_dead) return;
    _destroyComponents.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->_dead) return;
    KillObject(object);
}

GameObject* World::FindObject(std::string_view name, bool includeInactive) const {
    for (auto& o : _objects) {
        if (o->_dead) continue;
        if (o->name() == name && (includeInactive || o->activeInHierarchy())) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : _objects) {
        if (!o->_dead && !o->transform().parent()) out.push_back(o.get());
    }
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& o : _objects) n += o->_dead ? 0 : 1;
    return n;
}

World::AwakeBatch::AwakeBatch(World& w) : _world(w) { ++_world._awakeBatchDepth; }

World::AwakeBatch::~AwakeBatch() {
    if (--_world._awakeBatchDepth > 0) return;
    std::vector<Ref<Component>> pending;
    pending.swap(_world._pendingAwake);
    for (auto& ref : pending) {
        if (Component* c = ref.get()) _world.WakeComponent(c);
    }
}

void World::RegisterComponent(Component* c) {
    c->_serial = _nextSerial++;
    _components.push_back(c);
    if (_awakeBatchDepth > 0) {
        _pendingAwake.emplace_back(c);
        return;
    }
    WakeComponent(c);
}

void World::CallHook(Component* c, void (Component::*hook)(), const char* name) {
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        Log::Error(Fmt("{0}: {1} failed: {2}", c->gameObject().name(), name, e.what()));
    } catch (...) {
        Log::Error(Fmt("{0}: {1} failed", c->gameObject().name(), name));
    }
}

// Awake once the object is active, then OnEnable if enabled.
void World::WakeComponent(Component* c) {
    if (c->_dead || !c->gameObject().activeInHierarchy()) return;
    if (!c->_awoken) {
        c->_awoken = true;
        CallHook(c, &Component::Awake, "Awake");
    }
    if (!c->_dead && c->_enabled && !c->_onEnabled && c->gameObject().activeInHierarchy()) {
        c->_onEnabled = true;
        CallHook(c, &Component::OnEnable, "OnEnable");
    }
}

void World::KillComponent(Component* c) {
    if (c->_dead) return;
    if (c->_onEnabled) {
        c->_onEnabled = false;
        CallHook(c, &Component::OnDisable, "OnDisable");
    }
    if (c->_awoken) CallHook(c, &Component::OnDestroy, "OnDestroy");
    StopRoutines(*c);
    c->_dead = true;
    c->EndLife();
    _needsCompact = true;
}

void World::KillObject(GameObject* root) {
    if (root->_dead) return;
    root->_dead = true;  // first, so hooks below see it going
    // Children first go down with it; copy because hooks may re-parent.
    std::vector<Transform*> children = root->_transform.children();
    for (auto& c : root->_components) KillComponent(c.get());
    for (Transform* child : children) {
        child->_parent = nullptr;
        KillObject(&child->gameObject());
    }
    root->_transform._children.clear();
    if (Transform* p = root->_transform.parent()) p->DetachChild(&root->_transform);
    root->_transform._parent = nullptr;
    _tweens->KillOwnedBy(*root);
    root->EndLife();
    _needsCompact = true;
}

// ---------------------------------------------------------------- frame

double World::realtimeSinceStartup() const {
    if (_clock.fixedStep) return _time;
    return SteadySeconds() - _realStart;
}

void World::AdvanceClock(double realDelta) {
    ++_frameCount;
    if (_clock.fixedStep) {
        double previous = _time;
        _time = static_cast<double>(_frameCount) / _clock.framesPerSecond;
        _deltaTime = _time - previous;
    } else {
        _deltaTime = std::clamp(realDelta, 0.0, 0.25);
        _time += _deltaTime;
    }
}

void World::Step(double realDeltaSeconds) {
    AdvanceClock(realDeltaSeconds);

    // 1. platform events and input
    {
        std::lock_guard lock(_postMutex);
        _postedSwap.swap(_posted);
    }
    for (auto& fn : _postedSwap) fn();
    _postedSwap.clear();
    RunHooks(FramePhase::Input);

    // 2. fixed steps
    _fixedAccumulator += _deltaTime;
    while (_fixedAccumulator + 1e-9 >= _fixedDeltaTime) {
        _fixedAccumulator -= _fixedDeltaTime;
        size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _components[i];
            if (!c->_dead && c->_started && c->isActiveAndEnabled())
                CallHook(c, &Component::FixedUpdate, "FixedUpdate");
        }
    }

    // 3. Start of components created before this frame; 4. Update in creation order.
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (!c->_dead && !c->_started && c->_awoken && c->isActiveAndEnabled()) {
            c->_started = true;
            CallHook(c, &Component::Start, "Start");
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (!c->_dead && c->_started && c->isActiveAndEnabled())
            CallHook(c, &Component::Update, "Update");
    }

    // 5. routines; 6. tweens; 7. completions
    RunRoutines();
    _tweens->Step(_time);
    RunHooks(FramePhase::Completion);

    // 8. end of frame
    ProcessDestroyQueue();
    RunHooks(FramePhase::EndOfFrame);
    Compact();
}

void World::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Step(1.0 / _clock.framesPerSecond);
}

bool World::StepUntil(const std::function<bool()>& pred, double maxSeconds) {
    double end = _time + maxSeconds;
    while (!pred()) {
        if (_time >= end) return false;
        Step(1.0 / _clock.framesPerSecond);
    }
    return true;
}

void World::ProcessDestroyQueue() {
    // Destroy calls made while destroying are handled in the same pass.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(_destroyComponents);
        for (auto& r : comps) {
            if (Component* c = r.get()) KillComponent(c);
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(_destroyObjects);
        for (auto& r : objs) {
            if (GameObject* o = r.get()) KillObject(o);
        }
    }
}

void World::Compact() {
    if (!_needsCompact) return;
    _needsCompact = false;
    std::erase_if(_components, [](Component* c) { return c->_dead; });
    for (auto& o : _objects) {
        if (!o->_dead) std::erase_if(o->_components, [](auto& c) { return c->_dead; });
    }
    std::erase_if(_objects, [](auto& o) { return o->_dead; });
}

void World::Post(std::function<void()> fn) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(fn));
}

int World::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = _nextHookId++;
    _hooks.push_back(Hook{id, phase, std::move(fn)});
    return id;
}

void World::RemoveHook(int id) {
    for (auto& h : _hooks) {
        if (h.id == id) h.fn = nullptr;
    }
}

void World::RunHooks(FramePhase phase) {
    size_t n = _hooks.size();
    for (size_t i = 0; i < n; ++i) {
        if (_hooks[i].phase == phase && _hooks[i].fn) {
            auto fn = _hooks[i].fn;  // the hook may add or remove hooks
            fn();
        }
    }
    std::erase_if(_hooks, [](const Hook& h) { return !h.fn; });
}

// ---------------------------------------------------------------- application

void World::SetPaused(bool paused) {
    _paused = paused;
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c->_dead || !c->isActiveAndEnabled()) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (const std::exception& e) {
            Log::Error(Fmt("{0}: OnApplicationPause failed: {1}", c->gameObject().name(), e.what()));
        }
    }
}

void World::RunQuitHooks() {
    if (_quitHooksRan) return;
    _quitHooksRan = true;
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c->_dead || !c->_awoken) continue;
        try {
            c->OnApplicationQuit();
        } catch (const std::exception& e) {
            Log::Error(Fmt("{0}: OnApplicationQuit failed: {1}", c->gameObject().name(), e.what()));
        }
    }
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle || owner._dead) {
        if (handle) handle.destroy();
        return {};
    }
    RoutineSlot slot;
    slot.id = _nextRoutineId++;
    slot.handle = handle;
    slot.owner = &owner;
    slot.ownerLife = owner.LifeToken();
    _routines.push_back(std::move(slot));
    RoutineId id{_routines.back().id};
    ResumeSlot(_routines.size() - 1);
    return id;
}

void World::ResumeSlot(size_t index) {
    auto handle = _routines[index].handle;
    uint64_t id = _routines[index].id;
    Component* previousOwner = _runningOwner;
    std::coroutine_handle<> previousResuming = _resuming;
    bool previousStop = _stopResuming;
    _runningOwner = _routines[index].owner;
    _resuming = handle;
    _stopResuming = false;
    handle.resume();
    bool stop = _stopResuming;
    _runningOwner = previousOwner;
    _resuming = previousResuming;
    _stopResuming = previousStop;
    // The vector may have grown while resuming; find the slot again.
    for (auto& slot : _routines) {
        if (slot.id != id) continue;
        if (stop || handle.done()) {
            handle.destroy();
            slot.handle = {};
            slot.done = true;
        }
        break;
    }
}

bool World::SlotReady(const RoutineSlot& slot) const {
    const auto& wait = slot.handle.promise().wait;
    if (_frameCount <= wait.afterFrame) return false;
    switch (wait.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame: return true;
        // Frame times are sums or quotients of doubles: a clock that reached start + N must not
        // miss it by a rounding error and resume a frame late.
        case detail::WaitKind::Seconds: return _time + 1e-7 >= wait.until;
        case detail::WaitKind::Predicate: return !wait.ready || wait.ready();
        case detail::WaitKind::Child: return !IsRoutineRunning(RoutineId{wait.child});
    }
    return true;
}

void World::RunRoutines() {
    size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = _routines[i];
        if (slot.done) continue;
        if (slot.ownerLife.expired()) {
            slot.handle.destroy();
            slot.handle = {};
            slot.done = true;
            continue;
        }
        bool ready = false;
        try {
            ready = SlotReady(slot);
        } catch (const std::exception& e) {
            Log::Error(Fmt("{0}: routine wait failed: {1}", slot.owner->gameObject().name(), e.what()));
            slot.handle.destroy();
            slot.handle = {};
            slot.done = true;
            continue;
        }
        if (ready) ResumeSlot(i);
    }
    std::erase_if(_routines, [](const RoutineSlot& s) { return s.done; });
}

void World::StopRoutine(RoutineId id) {
    for (auto& slot : _routines) {
        if (slot.id != id.value || slot.done) continue;
        if (slot.handle == _resuming) {
            _stopResuming = true;  // destroyed once it suspends
        } else {
            slot.handle.destroy();
            slot.handle = {};
            slot.done = true;
        }
    }
}

void World::StopRoutines(const Component& owner) {
    for (auto& slot : _routines) {
        if (slot.owner != &owner || slot.done) continue;
        if (slot.handle == _resuming) {
            _stopResuming = true;
        } else {
            slot.handle.destroy();
            slot.handle = {};
            slot.done = true;
        }
    }
}

bool World::IsRoutineRunning(RoutineId id) const {
    for (auto& slot : _routines) {
        if (slot.id == id.value) return !slot.done;
    }
    return false;
}

// ---------------------------------------------------------------- routine promise

void Routine::promise_type::unhandled_exception() {
    failed = true;
    Component* owner = World::Current().runningRoutineOwner();
    std::string name = owner ? owner->gameObject().name() : std::string("?");
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(Fmt("{0}: routine failed: {1}", name, e.what()));
    } catch (...) {
        Log::Error(Fmt("{0}: routine failed", name));
    }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = detail::WaitKind::NextFrame;
    wait.afterFrame = World::Current().frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = {};
    wait.kind = detail::WaitKind::Seconds;
    wait.afterFrame = World::Current().frameCount();
    wait.until = World::Current().time() + static_cast<double>(s.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Until u) {
    wait = {};
    wait.kind = detail::WaitKind::Predicate;
    wait.afterFrame = World::Current().frameCount();
    wait.ready = std::move(u.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(While w) {
    auto pred = std::move(w.predicate);
    return await_transform(Until{[pred = std::move(pred)] { return !pred(); }});
}

std::suspend_always Routine::promise_type::await_transform(Routine child) {
    World& world = World::Current();
    wait = {};
    wait.kind = detail::WaitKind::Child;
    wait.afterFrame = world.frameCount();
    Component* owner = world.runningRoutineOwner();
    if (owner) wait.child = world.StartRoutine(*owner, std::move(child)).value;
    return {};
}

}  // namespace engine

namespace engine {

void World::ActivateComponent(Component* c) {
    if (_awakeBatchDepth > 0 && !c->_awoken) return;  // the batch wakes it
    WakeComponent(c);
}

// Deactivating an object disables its components and ends their routines.
void World::DeactivateComponent(Component* c) {
    if (c->_onEnabled) {
        c->_onEnabled = false;
        CallHook(c, &Component::OnDisable, "OnDisable");
    }
    StopRoutines(*c);
}

}  // namespace engine
