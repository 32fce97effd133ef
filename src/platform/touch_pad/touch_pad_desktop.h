#pragma once
// Desktop stand-in of the touch pad. Changes are queued and applied one per frame, so a down and
// an up never fall into the same frame and each is seen by the frame's readers as "this frame".
#include <cstdint>

#include "platform/touch_pad/touch_pad.h"

namespace platform {

class DesktopTouchPad : public ITouchPad {
  public:
    bool GetButtonDown() override;
    bool GetButton() override;
    bool GetButtonUp() override;
    engine::Vec3 position() override;
    void Press(float x, float y) override;
    void Move(float x, float y) override;
    void Release(float x, float y) override;
    bool idle() override;

  private:
    enum class Kind { Press, Move, Release };
    struct Change {
        Kind kind = Kind::Move;
        engine::Vec3 position{0};
    };

    void Advance();
    void Queue(Kind kind, float x, float y);

    Change _queue[TouchPad::kQueueSize];
    int _head = 0;
    int _count = 0;
    bool _held = false;
    bool _down = false;
    bool _up = false;
    engine::Vec3 _position{0};
    int64_t _lastFrame = -1;
};

}  // namespace platform
