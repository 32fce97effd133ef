#include "app/core/system_utils.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Services {
namespace {
engine::Ref<SystemUtils>& Origin() {
    static engine::Ref<SystemUtils> o;
    return o;
}
}  // namespace

SystemUtils* SystemUtils::origin() {
    return Origin().get();
}

void SystemUtils::Reset() {
    Origin().Reset();
}

void SystemUtils::OnEnable() {
    if (!Origin()) Origin() = engine::Ref<SystemUtils>(this);
}

void SystemUtils::OnDestroy() {
    if (Origin().Is(this)) Origin().Reset();
}

void SystemUtils::SetTimeout(float delay, std::function<void()> callback) {
    SystemUtils* utils = origin();
    if (!utils) {
        engine::Log::Error("SystemUtils is not component");
        return;
    }
    utils->StartRoutine(Timeout(delay, std::move(callback)));
}

engine::Routine SystemUtils::Timeout(float delay, std::function<void()> callback) {
    if (delay == 0) {
        co_await engine::NextFrame{};
    } else {
        co_await engine::Seconds{delay};
    }
    if (callback) callback();
}

}  // namespace Services
