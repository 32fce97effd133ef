#pragma once
// The look input module: feeds the 2D interface's event system from the centre of the screen, so
// flat interface elements placed in the world can be entered, left and submitted by gaze and a
// button.
#include <string>
#include <vector>

#include "engine/ui2d/event_system.h"

namespace CameraSet {

class BasicLookInputModule : public engine::BaseInputModule {
  public:
    std::string submitButtonName = "Fire1";
    std::string controlAxisName = "Horizontal";

    void Process() override;
    const engine::PointerEventData& lookData() const { return _lookData; }

  private:
    engine::PointerEventData _lookData;
    std::vector<engine::RaycastResult> _results;  // reused every frame
    engine::AxisEventData _axisData;
    engine::BaseEventData _baseData;
};

}  // namespace CameraSet
