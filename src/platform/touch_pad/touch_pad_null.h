#pragma once
// A touch pad that is not there: never pressed, and what is fed to it is dropped.
#include "platform/touch_pad/touch_pad.h"

namespace platform {

class NullTouchPad : public ITouchPad {
  public:
    bool GetButtonDown() override { return false; }
    bool GetButton() override { return false; }
    bool GetButtonUp() override { return false; }
    engine::Vec3 position() override { return engine::Vec3(0); }
    void Press(float, float) override {}
    void Move(float, float) override {}
    void Release(float, float) override {}
    bool idle() override { return true; }
};

}  // namespace platform
