/*
 * Keeps objects and their components alive, advances the clock and drives each frame over one
 * component list in creation order. A new component joins that list and wakes at once, or waits
 * for the open batch to close; Step then walks the list by index. Death has two stages: the kill
 * functions run hooks, mark things dead and make Refs read null, while the memory stays until
 * Compact ends the frame, so raw pointers held during a frame stay valid. Only the posted-work
 * list is locked; the rest of the state is for the main thread.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <chrono>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {
// The newest world. Each world remembers the one it displaced and puts it back on destruction, if
// it is still the current one.
World* g_current = nullptr;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* HookName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "Input hook";
        case FramePhase::Completion:
            return "Completion hook";
        case FramePhase::EndOfFrame:
            return "EndOfFrame hook";
    }
    return "hook";
}
}  // namespace

World::World(ClockConfig clock)
    : _clock(clock),
      _tweens(std::make_unique<TweenSystem>()),
      _physics(std::make_unique<PhysicsWorld>()) {
    _realStart = SteadySeconds();
    _previousCurrent = g_current;
    g_current = this;
    _components.reserve(1024);
    _routines.reserve(256);
}

World::~World() {
    // Destroy everything with hooks so no component outlives the world's services. By index:
    // destroy hooks may still create root objects, which go down in the same pass.
    for (size_t i = 0; i < _objects.size(); ++i) {
        GameObject* o = _objects[i].get();
        if (!o->_dead && !o->_transform.parent()) KillObject(o);
    }
    // Destroying a suspended coroutine runs the destructors of its locals, so this happens while
    // the objects' memory still exists.
    for (auto& slot : _routines) {
        if (slot.handle) slot.handle.destroy();
    }
    _routines.clear();
    // KillObject uses the tweens, so they go only after the last object is killed; shutdown
    // callbacks run without them.
    _tweens.reset();
    for (auto& fn : _shutdown) fn();
    _refused.clear();
    _objects.clear();
    if (g_current == this) g_current = _previousCurrent;
}

World& World::Current() {
    if (!g_current) {
        // A world must exist before anything reads the clock; make the mistake loud but safe.
        static World fallback;
        // The constructor has already made the fallback current, so later calls take the return
        // below until another world displaces it.
        return fallback;
    }
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

void World::OnShutdown(std::function<void()> fn) {
    _shutdown.push_back(std::move(fn));
}

void World::SetPhysics(std::unique_ptr<PhysicsWorld> physics) {
    _physics = std::move(physics);
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name), _nextSerial++);
    GameObject* raw = obj.get();
    // Owned before the parent is checked, so a refused object is freed by Compact like any other.
    _objects.push_back(std::move(obj));
    if (parent && parent->gameObject()._dead) {
        // The caller still gets an object for the rest of its hook, but one that is already
        // gone: it never wakes, Refs to it read null and it is freed at the end of the frame.
        Log::Error(
            Fmt("{0} is being destroyed: creating \"{1}\" under it is refused; post the "
                "work instead (World::Post)",
                parent->gameObject().name(), raw->name()));
        raw->_dead = true;
        raw->EndLife();
        _needsCompact = true;
        return raw;
    }
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// Without the compact flag, Compact would return early and refused components would pile up.
void World::Refuse(std::unique_ptr<Component> component) {
    component->_dead = true;
    component->EndLife();
    _refused.push_back(std::move(component));
    _needsCompact = true;
}

void World::Destroy(GameObject* object) {
    if (!object || object->_dead || object->_destroyRequested) return;
    // The flag keeps an object from being queued twice. The queue holds Refs, so an object killed
    // before the end of the frame reads null there and is skipped.
    object->_destroyRequested = true;
    _destroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->_dead) return;
    // Repeated requests may queue a component more than once; the first kill ends its life, and
    // later entries read null.
    _destroyComponents.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->_dead) return;
    KillObject(object);
}

GameObject* World::FindObject(std::string_view name, bool includeInactive) const {
    for (auto& o : _objects) {
        // Dead objects stay in the list until Compact, so each scan has to step over them.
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

World::AwakeBatch::AwakeBatch(World& w) : _world(w) {
    ++_world._awakeBatchDepth;
}

World::AwakeBatch::~AwakeBatch() {
    // Batches nest: with two open, closing the inner one leaves a depth of 1 and wakes nothing;
    // the outer one wakes everything.
    if (--_world._awakeBatchDepth > 0) return;
    std::vector<Ref<Component>> pending;
    // Taken out first, because an Awake may open another batch and append to the member list
    // during the walk. The Refs skip components destroyed by an earlier Awake.
    pending.swap(_world._pendingAwake);
    for (auto& ref : pending) {
        if (Component* c = ref.get()) _world.WakeComponent(c);
    }
}

void World::RegisterComponent(Component* c) {
    c->_serial = _nextSerial++;
    // Step starts only components from earlier frames: one created in frame 5 gets Start in frame
    // 6 at the earliest.
    c->_createdFrame = _frameCount;
    // Appended even while a batch is open, so update order follows creation, not waking.
    _components.push_back(c);
    if (_awakeBatchDepth > 0) {
        _pendingAwake.emplace_back(c);
        return;
    }
    WakeComponent(c);
}

void World::CallHook(Component* c, void (Component::*hook)(), const char* name) {
    Guard(&c->gameObject(), name, [c, hook] { (c->*hook)(); });
}

// Awake once the object is active, then OnEnable if enabled.
void World::WakeComponent(Component* c) {
    if (c->_dead || !c->gameObject().activeInHierarchy()) return;
    if (!c->_awoken) {
        // Set before the call, so a hook that switches its own object off and on does not get a
        // second Awake.
        c->_awoken = true;
        CallHook(c, &Component::Awake, "Awake");
    }
    // Everything is checked again because Awake may have disabled the component or deactivated its
    // object.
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
    // A component that never woke gets no OnDestroy.
    if (c->_awoken) CallHook(c, &Component::OnDestroy, "OnDestroy");
    // After the hooks, so routines they start are stopped too.
    StopRoutines(*c);
    c->_dead = true;
    c->EndLife();
    _needsCompact = true;
}

void World::KillObject(GameObject* root) {
    if (root->_dead) return;
    // First, so the hooks below find the object busy: they cannot add components or children to
    // it (the lists walked here stay as they are) nor move children out of it.
    root->_dead = true;
    // A copy, because the loop below unlinks the children. The object's own components die before
    // those of its children.
    std::vector<Transform*> children = root->_transform.children();
    for (size_t i = 0; i < root->_components.size(); ++i) KillComponent(root->_components[i].get());
    for (Transform* child : children) {
        // With its parent link cut, the child skips DetachChild in its own KillObject; only the
        // top object detaches from a surviving parent.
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

bool World::UseClock(ClockConfig clock) {
    if (_frameCount > 0) return false;
    _clock = clock;
    _realStart = SteadySeconds();
    return true;
}

void World::AdvanceClock(double realDelta) {
    ++_frameCount;
    if (_clock.fixedStep) {
        double previous = _time;
        // Computed from the frame count so rounding errors do not add up: frame 90 at 60 frames
        // per second is exactly 1.5.
        _time = static_cast<double>(_frameCount) / _clock.framesPerSecond;
        _deltaTime = _time - previous;
    } else {
        // A stall of 3 s advances the clock by 0.25 s, which also bounds the fixed steps that
        // follow; a negative delta counts as 0.
        _deltaTime = std::clamp(realDelta, 0.0, 0.25);
        _time += _deltaTime;
    }
}

void World::Step(double realDeltaSeconds) {
    AdvanceClock(realDeltaSeconds);

    // 1. posted work and input
    RunPosted();
    RunHooks(FramePhase::Input);

    // 2. fixed steps
    _fixedAccumulator += _deltaTime;
    // The tolerance absorbs rounding. With 1/60 s frames and 0.02 s steps, frame 1 runs no step
    // and frames 2 to 6 run one each; on frame 6 the accumulator is just about 0.02 and could
    // otherwise miss its step.
    while (_fixedAccumulator + 1e-9 >= _fixedDeltaTime) {
        _fixedAccumulator -= _fixedDeltaTime;
        // Hooks may append components and reallocate the list, hence the index and the fixed
        // count; newcomers wait for the next pass.
        size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _components[i];
            // Fixed steps come before Start within a frame, so a component's first FixedUpdate
            // falls in a later frame than its Start.
            if (!c->_dead && c->_started && c->isActiveAndEnabled())
                CallHook(c, &Component::FixedUpdate, "FixedUpdate");
        }
    }

    // 3. Start of components created before this frame; 4. Update in creation order.
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (!c->_dead && !c->_started && c->_awoken && c->_createdFrame < _frameCount &&
            c->isActiveAndEnabled()) {
            c->_started = true;
            CallHook(c, &Component::Start, "Start");
        }
    }
    // A separate loop, so every Start of this frame has run before the first Update.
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
    ProcessDestroyQueue();
    Compact();
}

void World::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Step(1.0 / _clock.framesPerSecond);
}

bool World::StepUntil(const std::function<bool()>& pred, double maxSeconds) {
    double end = _time + maxSeconds;
    // The condition is tested before the time limit, so one that becomes true on the last allowed
    // frame still counts, and a limit of 0 tests it once without stepping.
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
        // Swapped out because the hooks run by the kill may queue more; the outer loop picks those
        // up until both queues stay empty.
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
    // The raw pointers go first, since the test reads each component and the lines below free
    // them.
    std::erase_if(_components, [](Component* c) { return c->_dead; });
    for (auto& o : _objects) {
        if (!o->_dead) std::erase_if(o->_components, [](auto& c) { return c->_dead; });
    }
    std::erase_if(_objects, [](auto& o) { return o->_dead; });
    _refused.clear();
}

void World::Post(std::function<void()> fn) {
    // Named on the calling thread: only the main thread has a running owner.
    PostedWork work{std::move(fn), RunningOwnerName()};
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(work));
}

void World::RunPosted() {
    {
        std::lock_guard lock(_postMutex);
        // The lock covers only the swap. Posted work can therefore call Post itself without
        // deadlock, and what it posts runs next frame.
        _postedSwap.swap(_posted);
    }
    for (auto& work : _postedSwap) Guard(work.owner, "posted work", work.fn);
    _postedSwap.clear();
}

int World::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = _nextHookId++;
    _hooks.push_back(std::make_shared<Hook>(Hook{id, phase, std::move(fn), RunningOwnerName()}));
    return id;
}

void World::RemoveHook(int id) {
    for (auto& h : _hooks) {
        // Only marked here, since RunHooks may be walking the list; it erases marked hooks after
        // its walk.
        if (h->id == id) h->removed = true;
    }
}

void World::RunHooks(FramePhase phase) {
    // Hooks added during the walk lie beyond this count and first run the next time their phase
    // comes round.
    size_t n = _hooks.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Hook> hook = _hooks[i];  // the hook may add or remove hooks
        if (hook->phase == phase && !hook->removed && hook->fn)
            Guard(hook->owner, HookName(phase), hook->fn);
    }
    std::erase_if(_hooks, [](const std::shared_ptr<Hook>& h) { return h->removed; });
}

// ---------------------------------------------------------------- application

void World::SetPaused(bool paused) {
    // Step does not read this flag; pausing only records it and tells active components, again on
    // each call even if the value is unchanged.
    _paused = paused;
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c->_dead || !c->isActiveAndEnabled()) continue;
        Guard(&c->gameObject(), "OnApplicationPause",
              [c, paused] { c->OnApplicationPause(paused); });
    }
}

void World::RunQuitHooks() {
    if (_quitHooksRan) return;
    _quitHooksRan = true;
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        // Unlike the pause call, this also reaches awoken components that are disabled or
        // inactive.
        if (c->_dead || !c->_awoken) continue;
        Guard(&c->gameObject(), "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
}

void World::ActivateComponent(Component* c) {
    // An already awoken component does not wait for the batch and gets its OnEnable now.
    if (_awakeBatchDepth > 0 && !c->_awoken) return;  // the batch wakes it
    WakeComponent(c);
}

// Deactivating an object disables its components and ends their routines.
void World::DeactivateComponent(Component* c) {
    // The flag pairs each OnDisable with an earlier OnEnable. _awoken stays set, so reactivation
    // brings OnEnable without another Awake.
    if (c->_onEnabled) {
        c->_onEnabled = false;
        CallHook(c, &Component::OnDisable, "OnDisable");
    }
    StopRoutines(*c);
}

}  // namespace engine
