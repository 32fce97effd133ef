#pragma once
// The one event mechanism between components: a component that raises events derives from
// EventDispatcher<T> (T an enum of event types); others register handlers per type. Dispatch is
// synchronous, on the calling thread, in registration order.
//
// Failures do not throw across components: DispatchEvent returns a Status. It fails (and logs
// an error) when a handler throws - the handlers after it are not called - or when the list of
// the dispatched type changes during its dispatch (a handler adding or removing a handler of that
// type); the change itself stands, the dispatch ends there.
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
// skipped instead of called.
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
    // False once a watched receiver has been destroyed.
    bool receiverAlive() const { return !_watchesLife || !_life.expired(); }

    void Invoke(const Arg& arg) const {
        if (!_fn || !*_fn || !receiverAlive()) return;
        auto fn = _fn;  // keeps the callable alive even if the handler list changes under it
        (*fn)(arg);
    }

    friend bool operator==(const Delegate& a, const Delegate& b) {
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
    }

    std::shared_ptr<const Function> _fn;
    const void* _receiver = nullptr;
    std::shared_ptr<const detail::DelegateKey> _key;
    std::weak_ptr<void> _life;
    bool _watchesLife = false;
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
        auto& items = it->second.items;
        for (auto i = items.begin(); i != items.end(); ++i) {
            if (*i == func) {
                items.erase(i);
                ++it->second.changes;
                return;
            }
        }
    }

    bool HasList(T type) const { return _lists.count(type) != 0; }
    size_t Count(T type) const {
        auto it = _lists.find(type);
        return it == _lists.end() ? 0 : it->second.items.size();
    }

    engine::Status Dispatch(T type, const Arg& arg) {
        auto it = _lists.find(type);
        if (it == _lists.end()) return {};
        List& list = it->second;  // map nodes stay put while other types gain lists
        const uint64_t changes = list.changes;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Delegate<Arg> handler = list.items[i];
            try {
                handler.Invoke(arg);
            } catch (const std::exception& e) {
                return Fail(
                    engine::Fmt("DispatchEvent {0}: a handler failed: {1}", type, e.what()));
            } catch (...) {
                return Fail(engine::Fmt("DispatchEvent {0}: a handler failed", type));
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
