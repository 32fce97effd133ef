#pragma once
// Base of everything the world can destroy, and Ref<T>, the handle that reads null once its
// target is gone. Keep Refs across frames, never raw pointers.
#include <memory>
#include <type_traits>

namespace engine {

class Object {
  public:
    Object() : _life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<void> LifeToken() const { return _life; }

  protected:
    // Called when the object is killed; Refs read null from then on.
    void EndLife() { _life.reset(); }

  private:
    std::shared_ptr<char> _life;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (target) _token = static_cast<const Object*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.get()) {
        if (_ptr) _token = static_cast<const Object*>(_ptr)->LifeToken();
    }

    T* get() const { return _token.expired() ? nullptr : _ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Same target, alive or not.
    bool Is(const T* other) const { return _ptr == other && other != nullptr; }
    void Reset() {
        _ptr = nullptr;
        _token.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T* _ptr = nullptr;
    std::weak_ptr<void> _token;
};

// A Ref of a derived type, null when the target is gone or of another type.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace engine
