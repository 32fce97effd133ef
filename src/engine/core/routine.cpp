// Routine scheduling: the world's routine slots and the waits a routine can await.
#include "engine/core/routine.h"

#include <algorithm>
#include <utility>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// ---------------------------------------------------------------- slots

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    if (owner._dead) {
        handle.destroy();
        return {};
    }
    // Waits read this world's clock, whichever world is current when the routine resumes.
    handle.promise().world = this;
    handle.promise().owner = &owner;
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

long World::FindSlot(uint64_t id) const {
    // Slots are appended in id order and only erased in RunRoutines: binary search.
    auto it = std::lower_bound(_routines.begin(), _routines.end(), id,
                               [](const RoutineSlot& s, uint64_t v) { return s.id < v; });
    if (it == _routines.end() || it->id != id) return -1;
    return static_cast<long>(it - _routines.begin());
}

void World::ResumeSlot(size_t index) {
    // The vector may grow while the routine runs (it may start others): keep the id, not a
    // reference, and look the slot up again afterwards.
    auto handle = _routines[index].handle;
    const uint64_t id = _routines[index].id;
    Component* owner = _routines[index].owner;
    _routines[index].busy = true;
    Component* previousOwner = _runningOwner;
    _runningOwner = owner;
    {
        OwnerScope scope(&owner->gameObject());
        handle.resume();  // an exception in the body ends in promise_type::unhandled_exception
    }
    _runningOwner = previousOwner;
    long at = FindSlot(id);
    if (at < 0) return;
    RoutineSlot& slot = _routines[static_cast<size_t>(at)];
    slot.busy = false;
    if (slot.stopRequested || handle.done()) EndSlot(static_cast<size_t>(at));
}

// Ends a slot now: its frame is destroyed, and so is the routine it was waiting on.
void World::EndSlot(size_t index) {
    if (_routines[index].done) return;
    auto handle = std::exchange(_routines[index].handle, {});
    _routines[index].done = true;
    uint64_t child = 0;
    if (handle) {
        const auto& wait = handle.promise().wait;
        if (wait.kind == detail::WaitKind::Child) child = wait.child;
        handle.destroy();
    }
    if (child) {
        long at = FindSlot(child);
        if (at >= 0) StopSlot(static_cast<size_t>(at));
    }
}

void World::StopSlot(size_t index) {
    RoutineSlot& slot = _routines[index];
    if (slot.done) return;
    if (slot.busy) {
        // Its code is on the stack right now; it ends when it next suspends.
        slot.stopRequested = true;
        return;
    }
    EndSlot(index);
}

bool World::SlotReady(const Routine::promise_type& promise) const {
    const auto& wait = promise.wait;
    if (_frameCount <= wait.afterFrame) return false;
    switch (wait.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame:
            return true;
        // Frame times are sums or quotients of doubles: a clock that reached start + N must not
        // miss it by a rounding error and resume a frame late.
        case detail::WaitKind::Seconds:
            return _time + 1e-7 >= wait.until;
        case detail::WaitKind::Predicate:
            return !wait.ready || wait.ready();
        case detail::WaitKind::Child:
            return !IsRoutineRunning(RoutineId{wait.child});
    }
    return true;
}

void World::RunRoutines() {
    // Routines started meanwhile wait for the next frame; slots are erased only here, so indices
    // stay valid through the loop.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        if (_routines[i].done) continue;
        if (_routines[i].stopRequested || _routines[i].ownerLife.expired()) {
            EndSlot(i);
            continue;
        }
        auto handle = _routines[i].handle;
        Component* owner = _routines[i].owner;
        bool ready = false;
        _routines[i].busy = true;  // a wait condition may stop its own routine
        bool ok = Guard(&owner->gameObject(), "routine wait",
                        [&] { ready = SlotReady(handle.promise()); });
        _routines[i].busy = false;
        if (!ok || _routines[i].stopRequested) {
            EndSlot(i);
            continue;
        }
        if (ready) ResumeSlot(i);
    }
    std::erase_if(_routines, [](const RoutineSlot& s) { return s.done; });
}

void World::StopRoutine(RoutineId id) {
    if (!id) return;
    long at = FindSlot(id.value);
    if (at >= 0) StopSlot(static_cast<size_t>(at));
}

void World::StopRoutines(const Component& owner) {
    for (size_t i = 0; i < _routines.size(); ++i) {
        if (_routines[i].owner == &owner) StopSlot(i);
    }
}

bool World::IsRoutineRunning(RoutineId id) const {
    long at = FindSlot(id.value);
    if (at < 0) return false;
    const RoutineSlot& slot = _routines[static_cast<size_t>(at)];
    return !slot.done && !slot.stopRequested;
}

size_t World::routineCount() const {
    size_t n = 0;
    for (const auto& slot : _routines) n += (!slot.done && !slot.stopRequested) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- promise

void Routine::promise_type::unhandled_exception() {
    failed = true;
    std::string reason = detail::FailureReason(std::current_exception());
    std::string who = owner ? owner->gameObject().name() : std::string("?");
    if (name.empty()) {
        Log::Error(Fmt("{0}: routine failed: {1}", who, reason));
    } else {
        Log::Error(Fmt("{0}: routine failed ({1}): {2}", who, name, reason));
    }
}

World& Routine::promise_type::clock() const {
    return world ? *world : World::Current();
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = detail::WaitKind::NextFrame;
    wait.afterFrame = clock().frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = {};
    wait.kind = detail::WaitKind::Seconds;
    wait.afterFrame = clock().frameCount();
    wait.until = clock().time() + static_cast<double>(s.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Until u) {
    wait = {};
    wait.kind = detail::WaitKind::Predicate;
    wait.afterFrame = clock().frameCount();
    wait.ready = std::move(u.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(While w) {
    auto pred = std::move(w.predicate);
    return await_transform(Until{[pred = std::move(pred)] { return !pred(); }});
}

std::suspend_always Routine::promise_type::await_transform(Routine child) {
    World& w = clock();
    wait = {};
    wait.kind = detail::WaitKind::Child;
    wait.afterFrame = w.frameCount();
    // The child runs at once up to its first wait; it may stop this routine meanwhile, which then
    // ends (with the child) as soon as this await suspends.
    if (owner) wait.child = w.StartRoutine(*owner, std::move(child)).value;
    return {};
}

}  // namespace engine
