#pragma once
// A list of listeners called in the order they were added (a button's onClick). Listeners may
// add or remove listeners while it runs; the change takes effect on the next Invoke.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }
    void Invoke(Args... args) {
        auto snapshot = _listeners;
        for (auto& e : snapshot) {
            if (e.fn) e.fn(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    int _nextId = 0;
};

}  // namespace engine
