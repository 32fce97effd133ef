/*
 * Keeps each world's list of event systems, finds the graphics under a screen point, and turns
 * hits, selection changes and pointer moves into handler calls through ExecuteEvents. A system
 * joins its world's list when enabled and collects input modules, which its Update then runs. Ray
 * casts walk the canvases depth first, append hits and sort just what they appended. A synthetic
 * click takes the front hit and sends down, up and click in that order. Handlers may destroy or
 * disable objects, so the modules to run and the pressed object are held as Refs and read again
 * before use.
 */
#include "engine/ui2d/event_system.h"

#include <algorithm>

#include "engine/core/stable_insertion_sort.h"
#include "engine/core/world.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

namespace engine {
namespace {

// Event systems of a world, in enabling order; a slot of the world, so they go with it.
struct SystemList {
    // Raw pointers: OnEnable adds and OnDisable erases, and the first enabled entry serves as the
    // current system.
    std::vector<EventSystem*> systems;
};
std::vector<EventSystem*>& ListFor(World& world) {
    return world.services().Get<SystemList>().systems;
}

// Depth-first walk in draw order, collecting the graphics hit at point.
void CollectHits(GameObject& obj, const Vec2& point, int sortingOrder, int& depth,
                 std::vector<RaycastResult>& hits) {
    if (!obj.activeInHierarchy()) return;
    for (const auto& c : obj.components()) {
        if (c->dead()) continue;
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        // Counted before the tests below, so a graphic that ignores ray casts or is missed still
        // uses up a number. The whole walk shares the counter: a parent gets 1, its first child 2,
        // that child's child 3, the second child 4.
        ++depth;
        if (!g->raycastTarget) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ScreenRect().Contains(point)) continue;
        if (!CanvasGroup::BlocksRaycasts(obj)) continue;
        RaycastResult r;
        r.gameObject = Ref<GameObject>(&obj);
        r.graphic = Ref<Graphic>(g);
        r.sortingOrder = sortingOrder;
        r.depth = depth;
        r.screenPosition = point;
        hits.push_back(std::move(r));
    }
    // Children are visited even when the parent was missed, so one that sticks out of its parent's
    // rectangle can still be hit.
    for (Transform* child : obj.transform().children())
        CollectHits(child->gameObject(), point, sortingOrder, depth, hits);
}

// Larger values go in front: order 5 with depth 1 comes before order 0 with depth 9, and at equal
// order depth 9 comes before depth 1.
template <class It>
void SortTopmostFirst(It first, It last) {
    StableInsertionSort(first, last, [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
}

}  // namespace

EventSystem* EventSystem::current() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    for (EventSystem* s : ListFor(*w)) {
        if (s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = ListFor(world());
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Modules on this object that were enabled first could not find the system yet.
    for (BaseInputModule* m : gameObject().GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled()) RegisterModule(m);
}

void EventSystem::OnDisable() {
    auto& list = ListFor(world());
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void EventSystem::Update() {
    // Modules may enable or disable others while processing; walk a copy of the live ones, in a
    // buffer kept from frame to frame.
    std::vector<Ref<Component>> live = std::move(_liveModules);
    // Clearing keeps the capacity taken over from the last frame. Modules registered during the
    // loop wait until the next Update, and one disabled by an earlier module fails the check
    // below.
    live.clear();
    for (BaseInputModule* m : _modules) live.emplace_back(m);
    for (auto& ref : live) {
        auto* m = static_cast<BaseInputModule*>(ref.get());
        if (m && m->isActiveAndEnabled()) m->Process();
    }
    _liveModules = std::move(live);
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    BaseEventData data(this);
    SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& data) {
    // A select handler that selects something else would recurse without end.
    if (_selecting) return;
    if (_selected.get() == selected) return;
    // Selection requests made by the handlers until this is cleared are dropped, not queued.
    _selecting = true;
    // Runs before _selected changes, so a deselect handler still reads the old object as current,
    // whereas a select handler reads the new one.
    if (GameObject* old = _selected.get())
        ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
    _selected = Ref<GameObject>(selected);
    if (selected) ExecuteEvents::Execute<ISelectHandler>(selected, data, &ISelectHandler::OnSelect);
    _selecting = false;
}

void EventSystem::RaycastCanvases(World& world, const Vec2& screenPoint,
                                  std::vector<RaycastResult>& results) {
    // Marks where this call's hits begin. If the caller passes two entries already, sorting starts
    // at index 2 and those two stay put.
    size_t first = results.size();
    // Kept from call to call (the main thread's): a frame's ray casts allocate nothing.
    static std::vector<Canvas*> canvases;
    Canvas::RootCanvases(world, canvases);
    for (Canvas* canvas : canvases) {
        int depth = 0;
        CollectHits(canvas->gameObject(), screenPoint, canvas->sortingOrder, depth, results);
    }
    SortTopmostFirst(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    size_t first = results.size();
    RaycastCanvases(world(), data.position, results);
    for (BaseRaycaster* r : _raycasters) r->Raycast(data, results);
    if (!_raycasters.empty()) {
        // Compares sortingOrder alone: the canvases' hits are already in depth order, and a stable
        // sort keeps that order and leaves raycaster hits behind canvas hits of equal
        // sortingOrder.
        StableInsertionSort(results.begin() + static_cast<std::ptrdiff_t>(first), results.end(),
                            [](const RaycastResult& a, const RaycastResult& b) {
                                return a.sortingOrder > b.sortingOrder;
                            });
    }
}

std::vector<RaycastResult> EventSystem::Raycast(const Vec2& screenPoint) {
    PointerEventData data(this);
    data.position = screenPoint;
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    return results;
}

void EventSystem::AddRaycaster(BaseRaycaster* raycaster) {
    if (raycaster &&
        std::find(_raycasters.begin(), _raycasters.end(), raycaster) == _raycasters.end())
        _raycasters.push_back(raycaster);
}

void EventSystem::RemoveRaycaster(BaseRaycaster* raycaster) {
    std::erase(_raycasters, raycaster);
}

void EventSystem::RegisterModule(BaseInputModule* module) {
    if (module && std::find(_modules.begin(), _modules.end(), module) == _modules.end())
        _modules.push_back(module);
}

void EventSystem::UnregisterModule(BaseInputModule* module) {
    std::erase(_modules, module);
}

namespace {

// Plays a tap with one pointer event. Without a system only canvas graphics are tested, as added
// raycasters belong to a system. Returns null when nothing is hit or no click handler ran.
GameObject* ClickWith(EventSystem* system, World& world, const Vec2& point) {
    std::vector<RaycastResult> hits;
    PointerEventData data(system);
    data.position = point;
    data.pressPosition = point;
    if (system) {
        system->RaycastAll(data, hits);
    } else {
        EventSystem::RaycastCanvases(world, point, hits);
    }
    if (hits.empty()) return nullptr;
    GameObject* hit = hits.front().gameObject.get();
    data.pointerCurrentRaycast = hits.front();
    data.pointerPressRaycast = hits.front();
    data.eligibleForClick = true;
    data.clickCount = 1;

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, data, &IPointerDownHandler::OnPointerDown);
    // Nobody took the down, so the press goes to the object that would take the click; an element
    // with just a click handler thus still gets its click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    Ref<GameObject> press(pressed);
    data.pointerPress = press;
    data.rawPointerPress = Ref<GameObject>(hit);
    if (GameObject* p = press.get())
        ExecuteEvents::Execute<IPointerUpHandler>(p, data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // Read again, as the up handler may have destroyed the object. The press and the click handler
    // must be the same object: if a label with a down handler sits inside a button with a click
    // handler, the label holds the press, the button is the click handler, and the result is null.
    GameObject* p = press.get();
    if (p && p == clickHandler &&
        ExecuteEvents::Execute<IPointerClickHandler>(p, data,
                                                     &IPointerClickHandler::OnPointerClick))
        return p;
    return nullptr;
}

}  // namespace

GameObject* EventSystem::Click(const Vec2& screenPoint) {
    return ClickWith(this, world(), screenPoint);
}

GameObject* EventSystem::ClickAt(World& world, const Vec2& screenPoint) {
    EventSystem* system = nullptr;
    for (EventSystem* s : ListFor(world)) {
        if (s->isActiveAndEnabled()) {
            system = s;
            break;
        }
    }
    return ClickWith(system, world, screenPoint);
}

// ---------------------------------------------------------------- BaseInputModule

void BaseInputModule::OnEnable() {
    // A system on the same object is preferred over the current one. That system's OnEnable may
    // register this module too; RegisterModule skips the duplicate.
    EventSystem* system = gameObject().GetComponent<EventSystem>();
    if (!system) system = EventSystem::current();
    _system = Ref<EventSystem>(system);
    if (system) system->RegisterModule(this);
}

void BaseInputModule::OnDisable() {
    if (EventSystem* system = _system.get()) system->UnregisterModule(this);
    _system.Reset();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& r : results) {
        if (r.isValid()) return r;
    }
    return {};
}

namespace {
GameObject* ParentOf(GameObject* obj) {
    Transform* p = obj ? obj->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}
bool IsAncestorOrSelf(GameObject* ancestor, GameObject* obj) {
    for (GameObject* o = obj; o; o = ParentOf(o)) {
        if (o == ancestor) return true;
    }
    return false;
}
}  // namespace

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.get();
    if (!newEnter || !oldEnter) {
        // Left everything (or entering from nothing): exit every hovered object still alive.
        auto hovered = data.hovered;
        for (auto& h : hovered) {
            if (GameObject* g = h.get())
                ExecuteEvents::Execute<IPointerExitHandler>(g, data,
                                                            &IPointerExitHandler::OnPointerExit);
        }
        data.hovered.clear();
        data.pointerEnter.Reset();
        if (!newEnter) return;
    }
    if (oldEnter == newEnter && data.pointerEnter.get()) return;

    // The nearest ancestor both share: objects above it stay entered.
    GameObject* common = nullptr;
    // Climbs from the old object until one contains the new. Going from A to B under one panel,
    // the panel is common: A gets exit, B gets enter, the panel gets neither. With no old object,
    // common stays null and the enters run up to the root.
    for (GameObject* o = data.pointerEnter.get(); o; o = ParentOf(o)) {
        if (IsAncestorOrSelf(o, newEnter)) {
            common = o;
            break;
        }
    }
    if (GameObject* old = data.pointerEnter.get()) {
        for (GameObject* o = old; o && o != common; o = ParentOf(o)) {
            ExecuteEvents::Execute<IPointerExitHandler>(o, data,
                                                        &IPointerExitHandler::OnPointerExit);
            std::erase_if(data.hovered, [o](const Ref<GameObject>& r) { return r.Is(o); });
        }
    }
    data.pointerEnter = Ref<GameObject>(newEnter);
    // When the pointer moves from a child to its parent, common is the parent itself, so the loop
    // ends at once and no second enter is sent. Objects without an enter handler are recorded too,
    // so that a later exit reaches them.
    for (GameObject* o = newEnter; o && o != common; o = ParentOf(o)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(o, data,
                                                     &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(o);
    }
}

}  // namespace engine
