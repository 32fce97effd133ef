#pragma once
// The 2D interface's event system: one per scene, on an object with its input modules. Every
// frame (its Update) it lets each enabled input module process its input, in the order they were
// enabled. Modules share the selection and the ray casts.
//
// Ray casts: a screen point (pixels, lower-left origin) against the graphics of every enabled
// root canvas whose raycastTarget is on and whose CanvasGroups block ray casts. Results come
// topmost first: higher canvas sortingOrder first, then later in draw order (hierarchy order,
// later siblings on top). Extra raycasters (for example one for objects in the 3D world) can be
// added; their results are merged by the same order, theirs after the canvases' on a tie.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui2d/event_data.h"

namespace engine {

class BaseInputModule;
class World;

class BaseRaycaster {
  public:
    virtual ~BaseRaycaster() = default;
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
};

class EventSystem : public Component {
  public:
    // The first enabled event system of the current world, or null.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    // Sends deselect to the old selection and select to the new one (null clears).
    void SetSelectedGameObject(GameObject* selected);
    void SetSelectedGameObject(GameObject* selected, BaseEventData& data);

    // Hits at data.position, topmost first, appended to results.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    std::vector<RaycastResult> Raycast(const Vec2& screenPoint);
    // Canvas graphics only, for worlds without an event system.
    static void RaycastCanvases(World& world, const Vec2& screenPoint,
                                std::vector<RaycastResult>& results);

    void AddRaycaster(BaseRaycaster* raycaster);
    void RemoveRaycaster(BaseRaycaster* raycaster);

    // Modules register themselves when enabled.
    void RegisterModule(BaseInputModule* module);
    void UnregisterModule(BaseInputModule* module);
    const std::vector<BaseInputModule*>& modules() const { return _modules; }

    // A press and release at screenPoint in one go, as a tap would deliver them: down, up and
    // click go to the topmost hit's handlers. Returns the object whose click handler took the
    // click, or null. Works without an event system object (static form).
    GameObject* Click(const Vec2& screenPoint);
    static GameObject* ClickAt(World& world, const Vec2& screenPoint);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    Ref<GameObject> _selected;
    bool _selecting = false;
    std::vector<BaseInputModule*> _modules;
    std::vector<Ref<Component>> _liveModules;  // Update's copy, reused
    std::vector<BaseRaycaster*> _raycasters;
};

// An input source for the event system (the pointer module, the look module of the gaze rig).
class BaseInputModule : public Component {
  public:
    // Called by the event system once per frame while the module is enabled.
    virtual void Process() = 0;
    EventSystem* eventSystem() const { return _system.get(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

    // The first result, or an empty one.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
    // Sends exit events to what the pointer left and enter events to what it reached, up to the
    // nearest common ancestor, and records the new pointerEnter and hovered list.
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

  private:
    Ref<EventSystem> _system;
};

}  // namespace engine
