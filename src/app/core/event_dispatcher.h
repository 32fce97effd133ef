#pragma once
// The one event mechanism between components: a component that raises events derives from
// EventDispatcher<T> (T an enum of event types); others register handlers per type. Dispatch is
// synchronous, on the calling thread, in registration order.
//
// Failures do not throw across components: DispatchEvent returns a Status. It fails (and logs
// an error naming the handler's object) when a handler throws - the handlers after it are not
// called - or when the list of the dispatched type changes during its dispatch (a handler adding
// or removing a handler of that type); the change itself stands, the dispatch ends there.
//
// A receiver whose object is destroyed, or asked to be (a scene that was just left), gets no more
// events. Such a receiver removing its own handlers while the dispatch runs (a scene torn down
// from inside a handler) is not a change of the list: its entries are retired in place and
// dropped once the dispatch is over, and the handlers after them still run.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/result.h"

namespace Services {

namespace detail {

// What makes two handlers equal: the receiver and the method (or an explicit key).
class DelegateKey {
  public:
    virtual ~DelegateKey() = default;
    virtual bool Equals(const DelegateKey& other) const = 0;
};

template <class M>
class MethodKey final : public DelegateKey {
  public:
    explicit MethodKey(M method) : _method(method) {}
    bool Equals(const DelegateKey& other) const override {
        auto* o = dynamic_cast<const MethodKey*>(&other);
        return o && o->_method == _method;
    }

  private:
    M _method;
};

class NamedKey final : public DelegateKey {
  public:
    explicit NamedKey(std::string name) : _name(std::move(name)) {}
    bool Equals(const DelegateKey& other) const override {
        auto* o = dynamic_cast<const NamedKey*>(&other);
        return o && o->_name == _name;
    }

  private:
    std::string _name;
};

// Equal only to itself (and so to copies of the delegate that holds it).
class UniqueKey final : public DelegateKey {
  public:
    bool Equals(const DelegateKey& other) const override { return &other == this; }
};

}  // namespace detail

// A handler taking one Arg. Build it from a receiver and a member function with Bind: two
// delegates bound to the same receiver and method are equal even when built separately, which is
// how handlers are removed. Keyed makes a lambda removable by (owner, key); a plain lambda is
// equal only to copies of itself. A receiver that is an engine::Object and has been destroyed is
// skipped instead of called; so is a component receiver whose object is going away.
template <class Arg>
class Delegate {
  public:
    using Function = std::function<void(const Arg&)>;

    Delegate() = default;
    // A lambda or function without identity.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const Arg&> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate>>>
    Delegate(F fn)  // NOLINT(google-explicit-constructor): handlers read naturally as lambdas
        : _fn(std::make_shared<const Function>(std::move(fn))),
          _key(std::make_shared<detail::UniqueKey>()) {}

    template <class R, class M>
    static Delegate Bind(R* receiver, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "Bind takes a member function");
        static_assert(std::is_invocable_v<M, R*, const Arg&>, "the method must take the event");
        Delegate d;
        d._fn = std::make_shared<const Function>([receiver, method](const Arg& arg) {
            if (receiver) (receiver->*method)(arg);
        });
        d._receiver = static_cast<const void*>(receiver);
        d._key = std::make_shared<detail::MethodKey<M>>(method);
        d.WatchLife(receiver);
        return d;
    }

    template <class R, class F>
    static Delegate Keyed(R* owner, std::string key, F fn) {
        Delegate d;
        d._fn = std::make_shared<const Function>(std::move(fn));
        d._receiver = static_cast<const void*>(owner);
        d._key = std::make_shared<detail::NamedKey>(std::move(key));
        d.WatchLife(owner);
        return d;
    }

    explicit operator bool() const { return _fn && *_fn; }
    const void* receiver() const { return _receiver; }
    // False once a watched receiver has been destroyed, or its object is on its way out.
    bool receiverAlive() const {
        if (_watchesLife && _life.expired()) return false;
        return !(_component && _component->gameObject().destroyPending());
    }
    // The object of a component receiver, while it lives; null for other receivers.
    const engine::GameObject* receiverObject() const {
        return _component && !_life.expired() ? &_component->gameObject() : nullptr;
    }

    void Invoke(const Arg& arg) const {
        if (!_fn || !*_fn || !receiverAlive()) return;
        auto fn = _fn;  // keeps the callable alive even if the handler list changes under it
        engine::OwnerScope owner(receiverObject());
        (*fn)(arg);
    }

    // A retired entry is never called and equals no handler (see ListenerMap::Remove).
    void Retire() {
        _fn.reset();
        _retired = true;
    }
    bool retired() const { return _retired; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a._retired || b._retired) return false;
        if (a._receiver != b._receiver) return false;
        if (a._key == b._key) return true;
        return a._key && b._key && a._key->Equals(*b._key);
    }

  private:
    template <class R>
    void WatchLife(R* receiver) {
        if constexpr (std::is_base_of_v<engine::Object, R>) {
            if (receiver) {
                _life = static_cast<const engine::Object*>(receiver)->LifeToken();
                _watchesLife = true;
            }
        }
        if constexpr (std::is_base_of_v<engine::Component, R>) {
            _component = static_cast<const engine::Component*>(receiver);
        }
    }

    std::shared_ptr<const Function> _fn;
    const void* _receiver = nullptr;
    const engine::Component* _component = nullptr;  // read only while _life holds
    std::shared_ptr<const detail::DelegateKey> _key;
    std::weak_ptr<void> _life;
    bool _watchesLife = false;
    bool _retired = false;
};

namespace detail {

// The listener map shared by both dispatchers: per type an ordered list that remembers how often
// it changed, so a dispatch notices a change made under it.
template <class T, class Arg>
class ListenerMap {
  public:
    void Add(T type, Delegate<Arg> func) {
        auto& list = _lists[type];
        list.items.push_back(std::move(func));
        ++list.changes;
    }

    void Remove(T type, const Delegate<Arg>& func) {
        auto it = _lists.find(type);
        if (it == _lists.end()) return;
        List& list = it->second;
        for (auto i = list.items.begin(); i != list.items.end(); ++i) {
            if (*i == func) {
                if (list.dispatching > 0 && !i->receiverAlive()) {
                    // A going receiver cleaning up under a running dispatch: keep the places.
                    i->Retire();
                    list.retired = true;
                    return;
                }
                list.items.erase(i);
                ++list.changes;
                return;
            }
        }
    }

    bool HasList(T type) const { return _lists.count(type) != 0; }
    size_t Count(T type) const {
        auto it = _lists.find(type);
        if (it == _lists.end()) return 0;
        size_t n = 0;
        for (const auto& d : it->second.items) n += d.retired() ? 0 : 1;
        return n;
    }

    engine::Status Dispatch(T type, const Arg& arg) {
        auto it = _lists.find(type);
        if (it == _lists.end()) return {};
        List& list = it->second;  // map nodes stay put while other types gain lists
        DispatchScope scope(list);
        const uint64_t changes = list.changes;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Delegate<Arg> handler = list.items[i];
            if (handler.retired()) continue;
            // The handler's object is named in the failure, read only if it fails.
            const engine::GameObject* receiver = handler.receiverObject();
            if (auto error = engine::Catch([&] { handler.Invoke(arg); })) {
                if (receiver) {
                    return Fail(engine::Fmt("DispatchEvent {0}: a handler of {1} failed: {2}", type,
                                            receiver->name(), *error));
                }
                return Fail(engine::Fmt("DispatchEvent {0}: a handler failed: {1}", type, *error));
            }
            if (list.changes != changes) {
                return Fail(engine::Fmt(
                    "DispatchEvent {0}: the listeners of this event changed during its dispatch",
                    type));
            }
        }
        return {};
    }

  private:
    static engine::Status Fail(std::string text) {
        engine::Log::Error(text);
        return engine::Status::Fail(std::move(text));
    }

    struct List {
        std::vector<Delegate<Arg>> items;
        uint64_t changes = 0;
        int dispatching = 0;   // nested dispatches of this type running now
        bool retired = false;  // some items wait to be dropped
    };
    // Counts a running dispatch; the last one out drops retired items.
    class DispatchScope {
      public:
        explicit DispatchScope(List& list) : _list(list) { ++_list.dispatching; }
        ~DispatchScope() {
            if (--_list.dispatching > 0 || !_list.retired) return;
            _list.retired = false;
            std::erase_if(_list.items, [](const Delegate<Arg>& d) { return d.retired(); });
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

      private:
        List& _list;
    };
    std::map<T, List> _lists;
};

}  // namespace detail

template <class T>
class EventDispatcher : public engine::Component {
  public:
    static_assert(std::is_enum_v<T>, "events are typed by an enum");

    // One record per dispatch, handed to every handler of that dispatch.
    struct Event {
        T type;
        EventDispatcher<T>* target;
    };
    using Delegate = Services::Delegate<Event>;

    // Appends func; a handler added twice runs twice.
    void AddEventListener(T type, Delegate func) { _listeners.Add(type, std::move(func)); }
    // Removes the first handler equal to func, if any.
    void RemoveEventListener(T type, const Delegate& func) { _listeners.Remove(type, func); }
    // Calls every handler of type in order with one Event (type, this).
    engine::Status DispatchEvent(T type) {
        Event event{type, this};
        return _listeners.Dispatch(type, event);
    }

    size_t ListenerCount(T type) const { return _listeners.Count(type); }

  private:
    detail::ListenerMap<T, Event> _listeners;
};

// The same shape with handlers taking a value of P instead of an Event.
template <class T, class P>
class EventDispatcherWithParam : public engine::Component {
  public:
    static_assert(std::is_enum_v<T>, "events are typed by an enum");
    using Delegate = Services::Delegate<P>;

    void AddEventListener(T type, Delegate func) { _listeners.Add(type, std::move(func)); }
    void RemoveEventListener(T type, const Delegate& func) { _listeners.Remove(type, func); }
    engine::Status DispatchEvent(T type, const P& param) {
        return _listeners.Dispatch(type, param);
    }

    size_t ListenerCount(T type) const { return _listeners.Count(type); }

  private:
    detail::ListenerMap<T, P> _listeners;
};

}  // namespace Services
