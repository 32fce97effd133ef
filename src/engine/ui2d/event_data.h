#pragma once
// What the 2D event system sends: event data, the handler interfaces components implement, and
// ExecuteEvents, which delivers an event to the enabled handlers on an object (or the first
// object up the hierarchy that has one).
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class EventSystem;
class Graphic;

// One pointer hit. Results are sorted topmost first.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;  // of the root canvas
    int depth = 0;         // draw order within the canvas; higher is on top
    Vec2 screenPosition{0, 0};
    bool isValid() const { return gameObject.get() != nullptr; }
};

class BaseEventData {
  public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
    Vec2 moveVector{0, 0};
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
    int pointerId = -1;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 scrollDelta{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;     // object the pointer is over (with an enter handler chain)
    Ref<GameObject> pointerPress;     // object that took the press
    Ref<GameObject> rawPointerPress;  // object under the pointer at the press
    Ref<GameObject> lastPress;
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and its ancestors that were entered
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;
};

// Handler interfaces. A component implements the ones it wants; the event system finds them with
// dynamic_cast and calls only enabled components of active objects.
struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct ISubmitHandler : virtual IEventSystemHandler {
    virtual void OnSubmit(BaseEventData& data) = 0;
};
struct ICancelHandler : virtual IEventSystemHandler {
    virtual void OnCancel(BaseEventData& data) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect(BaseEventData& data) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect(BaseEventData& data) = 0;
};
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
    virtual void OnUpdateSelected(BaseEventData& data) = 0;
};
struct IMoveHandler : virtual IEventSystemHandler {
    virtual void OnMove(AxisEventData& data) = 0;
};

namespace ExecuteEvents {

// True when an enabled component of an active obj implements H.
template <class H>
bool CanHandle(const GameObject* obj) {
    if (!obj || obj->dead() || !obj->activeInHierarchy()) return false;
    for (const auto& c : obj->components()) {
        if (!c->dead() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    }
    return false;
}

// Calls fn on every enabled handler of H on target. True when at least one was called.
template <class H, class D, class E>
bool Execute(GameObject* target, E& data, void (H::*fn)(D&)) {
    if (!CanHandle<H>(target)) return false;
    Ref<GameObject> alive(target);
    // Handlers may add or remove components; walk a snapshot of live ones.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (!c->dead() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            handlers.emplace_back(c.get());
    }
    bool called = false;
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !alive || !c->isActiveAndEnabled()) continue;
        (dynamic_cast<H*>(c)->*fn)(data);
        called = true;
    }
    return called;
}

// The first object from root upwards that can handle H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* obj = root; obj;
         obj = obj->transform().parent() ? &obj->transform().parent()->gameObject() : nullptr) {
        if (CanHandle<H>(obj)) return obj;
    }
    return nullptr;
}

// Delivers to the first handler up the hierarchy; returns the object that handled it, or null.
template <class H, class D, class E>
GameObject* ExecuteHierarchy(GameObject* root, E& data, void (H::*fn)(D&)) {
    GameObject* handler = GetEventHandler<H>(root);
    if (handler && Execute<H>(handler, data, fn)) return handler;
    return nullptr;
}

}  // namespace ExecuteEvents
}  // namespace engine
