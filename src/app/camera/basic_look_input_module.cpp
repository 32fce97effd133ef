/*
 * Lets the user work the interface by looking: a pointer fixed at the screen's centre takes the
 * place of a mouse. Each run first updates the selected object, then casts the pointer, reports
 * what it enters and leaves, handles the submit button and finally sends axis moves. The order
 * matters, because submit acts on the object the cast has just found, and the move goes to
 * whatever submit left selected.
 */
#include "app/camera/basic_look_input_module.h"

#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"

namespace CameraSet {

void BasicLookInputModule::Process() {
    engine::EventSystem* system = eventSystem();
    if (!system) return;
    _baseData = engine::BaseEventData(system);

    if (engine::GameObject* selected = system->currentSelectedGameObject())
        engine::ExecuteEvents::Execute(selected, _baseData,
                                       &engine::IUpdateSelectedHandler::OnUpdateSelected);

    // The look pointer sits in the centre of the screen.
    _lookData.Reset();
    _lookData.eventSystem = system;
    _lookData.delta = engine::Vec2(0, 0);
    _lookData.scrollDelta = engine::Vec2(0, 0);
    _lookData.position = engine::Vec2(static_cast<float>(engine::Screen::width() / 2),
                                      static_cast<float>(engine::Screen::height() / 2));
    // Cleared before the cast so old hits can't mix in, and again after it so none are held until
    // the next run.
    _results.clear();
    system->RaycastAll(_lookData, _results);
    _lookData.pointerCurrentRaycast = FindFirstRaycast(_results);
    _results.clear();

    HandlePointerExitAndEnter(_lookData, _lookData.pointerCurrentRaycast.gameObject.get());

    if (!submitButtonName.empty() && engine::Input::GetButtonDown(submitButtonName)) {
        // Cleared first, so a press while looking at nothing drops the selection.
        system->SetSelectedGameObject(nullptr);
        if (engine::GameObject* over = _lookData.pointerCurrentRaycast.gameObject.get()) {
            _baseData = engine::BaseEventData(system);
            engine::GameObject* handled = engine::ExecuteEvents::ExecuteHierarchy(
                over, _baseData, &engine::ISubmitHandler::OnSubmit);
            // Objects that take no submit get a second chance as selectable ones; whichever object
            // handled the event becomes the selection.
            if (!handled)
                handled = engine::ExecuteEvents::ExecuteHierarchy(
                    over, _baseData, &engine::ISelectHandler::OnSelect);
            if (handled) system->SetSelectedGameObject(handled);
        }
    }

    // Asked for again, as the submit step may have changed it.
    engine::GameObject* selected = system->currentSelectedGameObject();
    if (selected && !controlAxisName.empty()) {
        const float value = engine::Input::GetAxis(controlAxisName);
        // Values within 0.01 of zero count as rest. Beyond that, 0.5 sends Right with (0.5, 0),
        // again on every run while the axis is held.
        if (value > 0.01f || value < -0.01f) {
            _axisData = engine::AxisEventData(system);
            _axisData.moveVector = engine::Vec2(value, 0);
            _axisData.moveDir =
                value > 0 ? engine::MoveDirection::Right : engine::MoveDirection::Left;
            engine::ExecuteEvents::Execute(selected, _axisData, &engine::IMoveHandler::OnMove);
        }
    }
}

}  // namespace CameraSet
