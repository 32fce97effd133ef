#pragma once
// The one guard around application code. Every place where the engine calls code it does not
// own (component hooks, routines, tween steps, posted work, frame-phase hooks, template-load
// completions, subject subscribers, event handlers, script commands) runs it through Guard: an
// exception escaping it is logged as an error "{object}: {what} failed: {reason}" and the caller
// goes on with the next piece of work. Nothing is thrown across components.
//
// While guarded code of an object runs, that object is the "running owner" on this thread, so
// work it registers (posted work, hooks, subscriptions) can be named after it when it fails later.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class GameObject;

namespace detail {
// "reason" of an exception: what() for std::exception, a fixed text otherwise.
std::string FailureReason(const std::exception_ptr& error);
void ReportFailure(std::string_view owner, std::string_view what, const std::exception_ptr& error);
void ReportFailure(const GameObject* owner, std::string_view what, const std::exception_ptr& error);
const GameObject*& RunningOwnerSlot();
}  // namespace detail

// The object whose guarded code runs on this thread now, or null.
inline const GameObject* RunningOwner() {
    return detail::RunningOwnerSlot();
}
// Its name, or "" when none (for naming work registered now and run later).
std::string RunningOwnerName();

// Makes owner the running owner for the scope's length.
class OwnerScope {
  public:
    explicit OwnerScope(const GameObject* owner) : _previous(detail::RunningOwnerSlot()) {
        detail::RunningOwnerSlot() = owner;
    }
    ~OwnerScope() { detail::RunningOwnerSlot() = _previous; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

  private:
    const GameObject* _previous;
};

// Runs fn; the reason of an exception escaping it, or nothing. For callers that hand a failure on
// as a value instead of logging it (event dispatch, the script runner).
template <class Fn>
std::optional<std::string> Catch(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return std::nullopt;
    } catch (...) {
        return detail::FailureReason(std::current_exception());
    }
}

// Runs fn of owner (may be null); logs a failure with the owner's name. True when fn returned.
// The name is read only on failure: the object may have been renamed or destroyed meanwhile (a
// destroyed object's memory lasts until the end of the frame).
template <class Fn>
bool Guard(const GameObject* owner, std::string_view what, Fn&& fn) noexcept {
    OwnerScope scope(owner ? owner : RunningOwner());
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        detail::ReportFailure(owner, what, std::current_exception());
        return false;
    }
}

// The same for work named by a text (posted work, hooks, subscribers: the name of the object that
// registered it, or "" for none).
template <class Fn>
bool Guard(std::string_view owner, std::string_view what, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        detail::ReportFailure(owner, what, std::current_exception());
        return false;
    }
}

}  // namespace engine
