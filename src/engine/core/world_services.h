#pragma once
// Reaching the current world's service slots (see service_slots.h) from static accessors.
#include "engine/core/world.h"

namespace engine {

// The current world's T, made on first use. Before any world exists this is the fallback
// world's, like the clock.
template <class T>
T& CurrentService() {
    return World::Current().services().Get<T>();
}

// The current world's T if somebody made it; null without a world.
template <class T>
T* FindCurrentService() {
    World* world = World::CurrentOrNull();
    return world ? world->services().Find<T>() : nullptr;
}

// The one published instance of T of a world: what `Origin` or `instance` returns. An instance
// is published only once it is fully made, and withdrawn by itself when it goes.
template <class T>
struct Published {
    T* value = nullptr;
};

template <class T>
T* PublishedInstance() {
    Published<T>* slot = FindCurrentService<Published<T>>();
    return slot ? slot->value : nullptr;
}

template <class T>
void Publish(World& world, T* instance) {
    world.services().Get<Published<T>>().value = instance;
}

// Clears the slot only when it still holds this instance.
template <class T>
void Withdraw(World& world, const T* instance) {
    Published<T>* slot = world.services().Find<Published<T>>();
    if (slot && slot->value == instance) slot->value = nullptr;
}

}  // namespace engine
