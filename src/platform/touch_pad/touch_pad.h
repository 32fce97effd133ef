#pragma once
// The head-mounted display's touch pad, delivered as the primary pointer (button 0 and a
// position in pixels).
//
// Contract ITouchPad; the desktop stand-in (touch_pad_desktop.h) is fed by the window's left
// mouse button or the script's `tap`, the null one (touch_pad_null.h) is never touched. The
// static facade reads the current world's implementation.
#include <memory>

#include "engine/core/transform.h"

namespace platform {

class ITouchPad {
  public:
    virtual ~ITouchPad() = default;
    // The state of the current frame.
    virtual bool GetButtonDown() = 0;  // pressed in this frame
    virtual bool GetButton() = 0;      // held
    virtual bool GetButtonUp() = 0;    // released in this frame
    virtual engine::Vec3 position() = 0;
    // Feeding it: press at, move to, release at (pixels).
    virtual void Press(float x, float y) = 0;
    virtual void Move(float x, float y) = 0;
    virtual void Release(float x, float y) = 0;
    // Nothing held and nothing waiting.
    virtual bool idle() = 0;

    // The edition's implementation (defined by touch_pad_desktop.cpp).
    static std::unique_ptr<ITouchPad> MakeDefault();
};

class TouchPad {
  public:
    static constexpr int kQueueSize = 64;

    static bool GetButtonDown();
    static bool GetButton();
    static bool GetButtonUp();
    static engine::Vec3 position();

    // Full queues drop the change.
    static void Press(float x, float y);
    static void Move(float x, float y);
    static void Release(float x, float y);
    // A press and, on the frame after, a release at the same place.
    static void Tap(float x, float y);
    static bool idle();
};

}  // namespace platform
