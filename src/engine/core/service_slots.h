#pragma once
// The process-wide state of a run, held by its World: one slot per type, made on first use and
// destroyed with the world (newest first). Every `Origin`/`instance` accessor, every per-world
// registry and every platform stand-in keeps its state here, so a new world starts from nothing
// and a test resets everything by making one.
//
//   struct Probe { int count = 0; };
//   world.services().Get<Probe>().count++;   // made on first use
//   world.services().Find<Probe>();          // null until made
//
// A value keeps its address until it is dropped. A slot type private to one file belongs in an
// anonymous namespace: two types of one name would share a slot. A world's values are destroyed
// once it is no longer the current world, so their destructors must not use static accessors.
// Main thread only; work on a worker takes what it needs along from the main thread.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
size_t NextServiceSlotIndex();

// A small number per slot type, the same in every world.
template <class T>
size_t ServiceSlotIndex() {
    static const size_t index = NextServiceSlotIndex();
    return index;
}
}  // namespace detail

class ServiceSlots {
  public:
    ServiceSlots() = default;
    ~ServiceSlots() { Clear(); }
    ServiceSlots(const ServiceSlots&) = delete;
    ServiceSlots& operator=(const ServiceSlots&) = delete;

    // The slot's value, default-made on first use.
    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        return Emplace<T>();
    }

    // The slot's value, or null while nobody made it.
    template <class T>
    T* Find() const {
        const size_t i = detail::ServiceSlotIndex<T>();
        if (i >= _slots.size() || !_slots[i]) return nullptr;
        return &static_cast<Holder<T>*>(_slots[i].get())->value;
    }

    // Replaces the slot's value (the old one is destroyed first).
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        Drop<T>();
        const size_t i = detail::ServiceSlotIndex<T>();
        if (i >= _slots.size()) _slots.resize(i + 1);
        auto holder = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
        T& value = holder->value;
        _slots[i] = std::move(holder);
        _order.push_back(i);
        return value;
    }

    // Destroys the slot's value now; the next Get makes a fresh one.
    template <class T>
    void Drop() {
        DropIndex(detail::ServiceSlotIndex<T>());
    }

    // Destroys every value, newest first. A value made while another is destroyed goes too.
    void Clear();
    size_t count() const { return _order.size(); }

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder final : HolderBase {
        template <class... Args>
        explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    void DropIndex(size_t index);

    std::vector<std::unique_ptr<HolderBase>> _slots;  // by slot index
    std::vector<size_t> _order;                       // indices in the order they were made
};

}  // namespace engine
