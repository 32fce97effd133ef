#pragma once
// A stream of values: subscribers get every published value, or an error text. A subscription
// ends when its Subscription object is released (destroyed or Reset).
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        _subs.push_back(Sub{alive, std::move(onNext), std::move(onError)});
        return Subscription(alive);
    }

    void Publish(const T& value) {
        Prune();
        // Subscribers added while publishing wait for the next value.
        size_t n = _subs.size();
        for (size_t i = 0; i < n && i < _subs.size(); ++i) {
            auto sub = _subs[i];
            if (*sub.alive && sub.onNext) sub.onNext(value);
        }
    }

    void Error(const std::string& message) {
        Prune();
        size_t n = _subs.size();
        for (size_t i = 0; i < n && i < _subs.size(); ++i) {
            auto sub = _subs[i];
            if (*sub.alive && sub.onError) sub.onError(message);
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
    };
    void Prune() {
        std::erase_if(_subs, [](const Sub& s) { return !*s.alive; });
    }
    std::vector<Sub> _subs;
};

}  // namespace engine
