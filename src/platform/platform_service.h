#pragma once
// How a phone service reaches the application. Each service is a contract: an interface in the
// service's header, with a desktop implementation (<service>_desktop.cpp, the only files besides
// the desktop front end that may use SDL or libzip) and a null implementation (<service>_null.h)
// for tests and for runs without the device. The current world holds the implementation in use,
// so a new world starts with the edition's own: I::MakeDefault(), which the edition's
// implementation file defines (the desktop one here; another edition replaces those files).
//
//   platform::Use<platform::IStorePage>(std::make_unique<platform::NullStorePage>());
//
// The static facade of each service (NativeDialog::Show, Accelerometer::acceleration, ...) reads
// the current world's implementation. Main thread only, unless a service says otherwise.
#include <memory>
#include <utility>

#include "engine/core/world_services.h"

namespace platform {

template <class I>
struct ServiceSlot {
    std::shared_ptr<I> impl;
};

// The current world's implementation of contract I, made by the edition on first use.
template <class I>
I& Service() {
    ServiceSlot<I>& slot = engine::CurrentService<ServiceSlot<I>>();
    if (!slot.impl) slot.impl = I::MakeDefault();
    return *slot.impl;
}

// The same, shared, for work that runs on a worker thread: take it on the main thread and hand
// it over (the implementation then has to be safe to call from there).
template <class I>
std::shared_ptr<I> SharedService() {
    Service<I>();
    return engine::CurrentService<ServiceSlot<I>>().impl;
}

// Installs impl for the current world and returns it.
template <class I, class Impl>
Impl& Use(std::unique_ptr<Impl> impl) {
    Impl& installed = *impl;
    engine::CurrentService<ServiceSlot<I>>().impl = std::shared_ptr<I>(std::move(impl));
    return installed;
}

// The implementation in use if it is an Impl (tests reach a null implementation's record).
template <class I, class Impl>
Impl* UsedAs() {
    ServiceSlot<I>* slot = engine::FindCurrentService<ServiceSlot<I>>();
    return slot ? dynamic_cast<Impl*>(slot->impl.get()) : nullptr;
}

}  // namespace platform
