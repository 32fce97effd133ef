/*
 * Keeps fed changes in a ring buffer and applies at most one per frame. There is no update call:
 * each reader and feeder first runs Advance, which does its work on the first call in a frame, so
 * later calls in that frame see the same state.
 */
#include "platform/touch_pad/touch_pad_desktop.h"

#include "engine/core/world.h"

namespace platform {
namespace {

int64_t FrameNow() {
    // Without a world the frame stays 0, so after one step the queue stands still.
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->frameCount() : 0;
}

}  // namespace

std::unique_ptr<ITouchPad> ITouchPad::MakeDefault() {
    return std::make_unique<DesktopTouchPad>();
}

void DesktopTouchPad::Advance() {
    const int64_t frame = FrameNow();
    if (frame == _lastFrame) return;
    _lastFrame = frame;
    // Down and up last one frame, so they are cleared even when the queue is empty.
    _down = false;
    _up = false;
    if (_count == 0) return;
    const Change c = _queue[_head];
    _head = (_head + 1) % TouchPad::kQueueSize;
    --_count;
    _position = c.position;
    switch (c.kind) {
        case Kind::Press:
            // A press while already held gives no second down, though the position still changes.
            _down = !_held;
            _held = true;
            break;
        case Kind::Move:
            break;
        case Kind::Release:
            _up = _held;
            _held = false;
            break;
    }
}

void DesktopTouchPad::Queue(Kind kind, float x, float y) {
    // Marking the frame as handled first keeps the new change from showing before the next frame.
    Advance();  // the present frame keeps what it already shows
    if (_count >= TouchPad::kQueueSize) return;
    // The slot after the newest change, wrapping at the end: head 62 with 3 waiting gives 65 % 64
    // = 1.
    _queue[(_head + _count) % TouchPad::kQueueSize] = Change{kind, engine::Vec3(x, y, 0)};
    ++_count;
}

bool DesktopTouchPad::GetButtonDown() {
    Advance();
    return _down;
}

bool DesktopTouchPad::GetButton() {
    Advance();
    return _held;
}

bool DesktopTouchPad::GetButtonUp() {
    Advance();
    return _up;
}

engine::Vec3 DesktopTouchPad::position() {
    Advance();
    return _position;
}

void DesktopTouchPad::Press(float x, float y) {
    Queue(Kind::Press, x, y);
}

void DesktopTouchPad::Move(float x, float y) {
    Queue(Kind::Move, x, y);
}

void DesktopTouchPad::Release(float x, float y) {
    Queue(Kind::Release, x, y);
}

bool DesktopTouchPad::idle() {
    Advance();
    return _count == 0 && !_held;
}

}  // namespace platform
