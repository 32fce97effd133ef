#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the world once per frame.
//
//   Routine Blink() { co_await Seconds{1.5f}; ...; co_await NextFrame{}; co_await Until{[&]{...}};
//   } StartRoutine(Blink());
//
// A routine runs at once up to its first wait. A wait of N seconds resumes on the first frame whose
// clock has reached start + N, on the clock of its owner's world. Destroying or deactivating the
// owner ends its routines; their frames are destroyed without resuming, so no code runs against a
// gone receiver. A routine owns the routine it awaits: stopping the parent stops the child.
//
//   StartRoutine(FadeIn().Named("FadeIn"));   // the name shows in "routine failed" log lines
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class World;

struct NextFrame {};
struct Seconds {
    float seconds = 0;
};
// Until and While have constructors rather than being aggregates: GCC 12 destroys an aggregate
// temporary of a co_await expression twice (a double free once the predicate's captures no longer
// fit in std::function's own buffer).
struct Until {
    template <class F>
    requires std::is_constructible_v<std::function<bool()>, F> Until(F predicate)
        : predicate(std::move(predicate)) {}  // NOLINT(google-explicit-constructor)
    std::function<bool()> predicate;
};
// Waits while the predicate holds.
struct While {
    template <class F>
    requires std::is_constructible_v<std::function<bool()>, F> While(F predicate)
        : predicate(std::move(predicate)) {}  // NOLINT(google-explicit-constructor)
    std::function<bool()> predicate;
};

class Routine;

// Identifies a started routine; stays valid (reads not running) after the routine ends.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId a, RoutineId b) { return a.value == b.value; }
};

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, Predicate, Child };
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;        // Seconds: frame time to reach
    int64_t afterFrame = 0;  // resume no earlier than the frame after this one
    std::function<bool()> ready;
    uint64_t child = 0;
};
}  // namespace detail

class Routine {
  public:
    struct promise_type {
        detail::RoutineWait wait;
        bool failed = false;
        World* world = nullptr;      // set when started
        Component* owner = nullptr;  // set when started
        std::string name;            // optional, for failures
        World& clock() const;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(Until u);
        std::suspend_always await_transform(While w);
        // Waiting on another routine starts it under the same owner and resumes when it ends.
        std::suspend_always await_transform(Routine child);
        // Anything with IsCompleted() (background tasks, web requests) can be awaited.
        template <class Awaitable>
        requires requires(Awaitable& a) {
            { a.IsCompleted() } -> std::convertible_to<bool>;
        }
        std::suspend_always await_transform(Awaitable& a) {
            return await_transform(Until{[&a] { return a.IsCompleted(); }});
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    // Names the routine for its failure log line: StartRoutine(Blink().Named("Blink")).
    Routine Named(std::string name) && {
        if (_h) _h.promise().name = std::move(name);
        return std::move(*this);
    }

    std::coroutine_handle<promise_type> Release() { return std::exchange(_h, {}); }
    explicit operator bool() const { return static_cast<bool>(_h); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
    void Destroy() {
        if (_h) _h.destroy();
        _h = {};
    }
    std::coroutine_handle<promise_type> _h;
};

}  // namespace engine
