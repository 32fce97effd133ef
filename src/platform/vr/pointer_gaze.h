#pragma once
// The desktop window's mouse pointer as a gaze: in a mono view the rig casts its gaze ray through
// the pointer instead of through the centre of the view, and a click presses the gaze button
// under it at once. Set by the window front end; nothing sets it in headless runs or on a phone,
// where the gaze stays the head's. Kept by the current world.
#include <optional>

#include "engine/core/transform.h"

namespace platform {

class PointerGaze {
  public:
    // Pixels of the drawable, origin at the lower left; nullopt while the pointer is away (it
    // left the window, or has not moved over it yet).
    static void SetPointer(std::optional<engine::Vec2> pixel);
    static std::optional<engine::Vec2> pointer();
    // A click (press and release without a drag) in this frame.
    static void Click();
    // True once for the frame's click; the window drops a click nobody took when the next
    // frame begins.
    static bool TakeClick();
    static void BeginFrame();
};

}  // namespace platform
