#pragma once
// The touch/mouse module: the primary pointer of Input (left button, position in pixels) moves,
// enters and leaves, presses and clicks 2D elements. A click reaches the object that took the
// press when the release happens over the same click handler, as on a touch screen.
#include "engine/ui2d/event_system.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
  public:
    void Process() override;
    const PointerEventData& pointerData() const { return _data; }

  private:
    PointerEventData _data;
    std::vector<RaycastResult> _results;  // reused every frame
    Vec2 _lastPosition{0, 0};
    bool _hadPosition = false;
};

}  // namespace engine
