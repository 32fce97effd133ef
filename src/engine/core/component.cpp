/*
 * Passes a component's requests on to the world of its object, and turns changes of the enabled
 * flag into hook calls.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const {
    return _gameObject->transform();
}

World& Component::world() const {
    return _gameObject->world();
}

bool Component::isActiveAndEnabled() const {
    return !_dead && _enabled && _gameObject->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (_dead || enabled == _enabled) return;
    _enabled = enabled;
    // The flag is already stored, but no hook runs while the object is inactive or before Awake.
    if (!_gameObject->activeInHierarchy() || !_awoken) return;
    if (enabled) {
        world().ActivateComponent(this);
    } else if (_onEnabled) {
        // Cleared before the hook, so code inside OnDisable already sees this enable as ended.
        _onEnabled = false;
        world().CallHook(this, &Component::OnDisable, "OnDisable");
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    world().StopRoutine(id);
}

void Component::StopAllRoutines() {
    world().StopRoutines(*this);
}

bool Component::IsRunning(RoutineId id) const {
    return world().IsRoutineRunning(id);
}

}  // namespace engine
