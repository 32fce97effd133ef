#pragma once
// A stream of values: subscribers get every published value, or an error text. A subscription
// ends when its Subscription object is released (destroyed or Reset). A subscriber that fails is
// logged with the name of the object that subscribed, and the others still get the value.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/guard.h"

namespace engine {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> alive) : _alive(std::move(alive)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _alive = std::move(o._alive);
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (_alive) *_alive = false;
        _alive.reset();
    }
    bool active() const { return _alive && *_alive; }

  private:
    std::shared_ptr<bool> _alive;
};

template <class T>
class Subject {
  public:
    using OnNext = std::function<void(const T&)>;
    using OnError = std::function<void(const std::string&)>;

    [[nodiscard]] Subscription Subscribe(OnNext onNext, OnError onError = nullptr) {
        auto alive = std::make_shared<bool>(true);
        _subs.push_back(std::make_shared<const Sub>(
            Sub{alive, std::move(onNext), std::move(onError), RunningOwnerName()}));
        return Subscription(alive);
    }

    void Publish(const T& value) {
        Prune();
        // Subscribers added while publishing wait for the next value.
        size_t n = _subs.size();
        for (size_t i = 0; i < n && i < _subs.size(); ++i) {
            std::shared_ptr<const Sub> sub = _subs[i];  // survives an unsubscribe from inside
            if (*sub->alive && sub->onNext)
                Guard(sub->owner, "subscriber", [&] { sub->onNext(value); });
        }
    }

    void Error(const std::string& message) {
        Prune();
        size_t n = _subs.size();
        for (size_t i = 0; i < n && i < _subs.size(); ++i) {
            std::shared_ptr<const Sub> sub = _subs[i];
            if (*sub->alive && sub->onError)
                Guard(sub->owner, "subscriber", [&] { sub->onError(message); });
        }
    }

    size_t subscriberCount() {
        Prune();
        return _subs.size();
    }

  private:
    struct Sub {
        std::shared_ptr<bool> alive;
        OnNext onNext;
        OnError onError;
        std::string owner;  // the object whose code subscribed, for failures
    };
    void Prune() {
        std::erase_if(_subs, [](const std::shared_ptr<const Sub>& s) { return !*s->alive; });
    }
    std::vector<std::shared_ptr<const Sub>> _subs;
};

}  // namespace engine
