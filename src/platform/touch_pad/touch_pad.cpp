/*
 * Forwards each call to the current world's touch pad and keeps no state itself, so readers and
 * feeders meet in the same implementation.
 */
#include "platform/touch_pad/touch_pad.h"

#include "platform/platform_service.h"

namespace platform {

bool TouchPad::GetButtonDown() {
    return Service<ITouchPad>().GetButtonDown();
}

bool TouchPad::GetButton() {
    return Service<ITouchPad>().GetButton();
}

bool TouchPad::GetButtonUp() {
    return Service<ITouchPad>().GetButtonUp();
}

engine::Vec3 TouchPad::position() {
    return Service<ITouchPad>().position();
}

void TouchPad::Press(float x, float y) {
    Service<ITouchPad>().Press(x, y);
}

void TouchPad::Move(float x, float y) {
    Service<ITouchPad>().Move(x, y);
}

void TouchPad::Release(float x, float y) {
    Service<ITouchPad>().Release(x, y);
}

void TouchPad::Tap(float x, float y) {
    // The press must go first: the desktop pad applies changes in order, one per frame, and
    // ignores a release when nothing is held.
    Press(x, y);
    Release(x, y);
}

bool TouchPad::idle() {
    return Service<ITouchPad>().idle();
}

}  // namespace platform
