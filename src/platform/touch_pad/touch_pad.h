#pragma once
// Desktop stand-in of the head-mounted display's touch pad, delivered as the primary pointer
// (button 0 and a position in pixels): the window's left mouse button, or the script's `tap`.
// Changes are queued and applied one per frame, so a down and an up never fall into the same
// frame and each is seen by the frame's readers as "this frame".
#include <cstdint>

#include "engine/core/transform.h"

namespace platform {

class TouchPad {
  public:
    static constexpr int QUEUE_SIZE = 64;

    // The state of the current frame.
    static bool GetButtonDown();  // pressed in this frame
    static bool GetButton();      // held
    static bool GetButtonUp();    // released in this frame
    static engine::Vec3 position();

    // Queue a change: press at, move to, release at (pixels). Full queues drop the change.
    static void Press(float x, float y);
    static void Move(float x, float y);
    static void Release(float x, float y);
    // A press and, on the frame after, a release at the same place.
    static void Tap(float x, float y);
    static bool idle();
    static void Reset();
};

}  // namespace platform
