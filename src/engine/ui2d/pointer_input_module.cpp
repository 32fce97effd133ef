/*
 * Turns the polled pointer state of Input into events on 2D objects. Each Process call raycasts at
 * the current position, sends exit and enter, then handles the press before the release, so a tap
 * with both edges in one frame passes through both blocks. The press leaves its target and click
 * count in _data, where the release and the next press read them.
 */
#include "engine/ui2d/pointer_input_module.h"

#include "engine/core/world.h"
#include "engine/ui2d/input.h"

namespace engine {

void PointerInputModule::Process() {
    EventSystem* system = eventSystem();
    if (!system || !Input::mousePresent()) return;
    Vec3 p = Input::mousePosition();
    Vec2 pos{p.x, p.y};
    _data.eventSystem = system;
    _data.Reset();
    // The first position has no predecessor, so it gives no delta instead of a jump from (0, 0).
    _data.delta = _hadPosition ? pos - _lastPosition : Vec2(0);
    _data.position = pos;
    _lastPosition = pos;
    _hadPosition = true;

    _results.clear();
    system->RaycastAll(_data, _results);
    _data.pointerCurrentRaycast = FindFirstRaycast(_results);
    _results.clear();
    GameObject* hit = _data.pointerCurrentRaycast.gameObject.get();

    bool pressed = Input::GetMouseButtonDown(0);
    bool released = Input::GetMouseButtonUp(0);

    HandlePointerExitAndEnter(_data, hit);

    if (pressed) {
        _data.eligibleForClick = true;
        _data.pressPosition = pos;
        _data.pointerPressRaycast = _data.pointerCurrentRaycast;
        // Touching elsewhere drops the selection, as touch screens do.
        GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
        if (selectable != system->currentSelectedGameObject())
            system->SetSelectedGameObject(nullptr, _data);
        GameObject* took = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            hit, _data, &IPointerDownHandler::OnPointerDown);
        // With no pointer-down handler the click handler takes the press, so that the release can
        // still match it.
        if (!took) took = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
        float now = static_cast<float>(world().time());
        // Counts quick presses on one object, timed from press to press: at 1.0, 1.2 and 1.6
        // seconds the counts are 1, 2, 1.
        if (took && _data.lastPress.Is(took) && now - _data.clickTime < 0.3f) {
            ++_data.clickCount;
        } else {
            _data.clickCount = 1;
        }
        _data.clickTime = now;
        _data.pointerPress = Ref<GameObject>(took);
        _data.rawPointerPress = Ref<GameObject>(hit);
    }
    if (released) {
        if (GameObject* press = _data.pointerPress.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, _data,
                                                      &IPointerUpHandler::OnPointerUp);
            GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
            // Released elsewhere, the pressed object still gets its pointer-up above, but no
            // click.
            if (press == clickHandler && _data.eligibleForClick) {
                ExecuteEvents::Execute<IPointerClickHandler>(press, _data,
                                                             &IPointerClickHandler::OnPointerClick);
            }
        }
        _data.eligibleForClick = false;
        // Copied before pointerPress is cleared; the next press compares against it.
        _data.lastPress = _data.pointerPress;
        _data.pointerPress.Reset();
        _data.rawPointerPress.Reset();
    }
}

}  // namespace engine
