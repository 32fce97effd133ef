/*
 * Runs delayed callbacks as routines on one registered component per world. The first instance
 * enabled takes the world's slot, the static SetTimeout finds it there, and destroying that
 * instance frees the slot.
 */
#include "app/core/system_utils.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world_services.h"

namespace Services {
namespace {
struct OriginSlot {
    engine::Ref<SystemUtils> utils;
};
engine::Ref<SystemUtils>& OriginRef() {
    return engine::CurrentService<OriginSlot>().utils;
}
}  // namespace

SystemUtils* SystemUtils::Origin() {
    return OriginRef().get();
}

void SystemUtils::OnEnable() {
    // Uses the component's own world, whereas Origin() reads the current one.
    engine::Ref<SystemUtils>& origin = world().services().Get<OriginSlot>().utils;
    if (!origin) origin = engine::Ref<SystemUtils>(this);
}

void SystemUtils::OnDestroy() {
    engine::Ref<SystemUtils>& origin = world().services().Get<OriginSlot>().utils;
    // Destroying an instance that never held the slot must leave the registered one in place.
    if (origin.Is(this)) origin.Reset();
}

void SystemUtils::SetTimeout(float delay, std::function<void()> callback) {
    SystemUtils* utils = Origin();
    if (!utils) {
        engine::Log::Error("SystemUtils is not component");
        return;
    }
    utils->StartRoutine(Timeout(delay, std::move(callback)));
}

// Both parameters are taken by value because the routine outlives the call that started it.
engine::Routine SystemUtils::Timeout(float delay, std::function<void()> callback) {
    // A zero delay still waits for the next frame, so the callback does not run inside
    // SetTimeout().
    if (delay == 0) {
        co_await engine::NextFrame{};
    } else {
        co_await engine::Seconds{delay};
    }
    if (callback) callback();
}

}  // namespace Services
