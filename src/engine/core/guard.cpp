/*
 * Turns an exception caught by the guards into one logged line, and keeps the per-thread record of
 * whose code is running.
 */
#include "engine/core/guard.h"

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace detail {

std::string FailureReason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

void ReportFailure(std::string_view owner, std::string_view what, const std::exception_ptr& error) {
    std::string reason = FailureReason(error);
    if (owner.empty()) {
        Log::Error(Fmt("{0} failed: {1}", what, reason));
    } else {
        Log::Error(Fmt("{0}: {1} failed: {2}", owner, what, reason));
    }
}

void ReportFailure(const GameObject* owner, std::string_view what,
                   const std::exception_ptr& error) {
    // A null owner becomes an empty name, which drops the "{object}:" prefix from the line.
    ReportFailure(owner ? std::string_view(owner->name()) : std::string_view(), what, error);
}

// Returned by reference so that OwnerScope can save, replace and restore the pointer in place;
// each thread has its own slot, starting at null.
const GameObject*& RunningOwnerSlot() {
    thread_local const GameObject* owner = nullptr;
    return owner;
}

}  // namespace detail

std::string RunningOwnerName() {
    const GameObject* owner = RunningOwner();
    return owner ? owner->name() : std::string();
}

}  // namespace engine
