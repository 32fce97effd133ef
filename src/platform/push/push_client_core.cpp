/*
 * Carries signals between the client's two threads: an eventfd wakes the session thread, and
 * closures posted to the world run on the main thread.
 */
#include "platform/push/push_client_core.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

DesktopPushClient::Core::Core() : wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

DesktopPushClient::Core::~Core() {
    if (wakeFd >= 0) close(wakeFd);
}

void DesktopPushClient::Core::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
}

void DesktopPushClient::Core::Post(std::function<void(Core&)> fn) {
    std::lock_guard lock(mutex);
    if (!world) return;
    // Held weakly, so a closure still queued does not keep the Core alive.
    std::weak_ptr<Core> weak = weak_from_this();
    world->Post([weak, fn = std::move(fn)] {
        if (auto core = weak.lock()) fn(*core);
    });
}

}  // namespace platform
