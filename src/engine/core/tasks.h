#pragma once
// Background tasks: run work on a worker thread, poll completion from the main thread once per
// frame, then read the result. A task that throws completes with an error text instead.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace engine {

struct Unit {};

namespace detail {
void EnqueueWork(std::function<void()> work);
}

// Work on other threads that the frame loop waits for. Background tasks count themselves from
// queueing to completion; any other worker (a decoder, an unpacker of its own) holds a Token
// while it is busy. Headless runs pace their frames to real time while anything is pending, so
// frame-clock time-outs measure real waiting.
class BackgroundWork {
  public:
    static int Pending();

    class Token {
      public:
        Token();
        ~Token();
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        void Release();

      private:
        bool _held = false;
    };
};

template <class T>
class Task {
  public:
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> value;
        std::string error;
    };

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

    bool valid() const { return static_cast<bool>(_state); }
    bool IsCompleted() const { return _state && _state->done.load(std::memory_order_acquire); }
    // Only once IsCompleted(): the value, or empty when the work failed.
    const std::optional<T>& result() const { return _state->value; }
    const std::string& error() const { return _state->error; }

  private:
    std::shared_ptr<State> _state;
};

class Tasks {
  public:
    template <class Fn>
    static auto Run(Fn fn) {
        using R0 = std::invoke_result_t<Fn>;
        using R = std::conditional_t<std::is_void_v<R0>, Unit, R0>;
        auto state = std::make_shared<typename Task<R>::State>();
        detail::EnqueueWork([state, fn = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<R0>) {
                    fn();
                    state->value = Unit{};
                } else {
                    state->value = fn();
                }
            } catch (const std::exception& e) {
                state->error = e.what();
            } catch (...) {
                state->error = "unknown failure";
            }
            state->done.store(true, std::memory_order_release);
        });
        return Task<R>(state);
    }
    // Blocks until every queued task has finished (tests and shutdown).
    static void WaitIdle();
};

}  // namespace engine
