#include "platform/touch_pad/touch_pad.h"

#include "engine/core/world.h"

namespace platform {
namespace {

enum class Kind { Press, Move, Release };

struct Change {
    Kind kind = Kind::Move;
    engine::Vec3 position{0};
};

struct State {
    Change queue[TouchPad::QUEUE_SIZE];
    int head = 0;
    int count = 0;
    bool held = false;
    bool down = false;
    bool up = false;
    engine::Vec3 position{0};
    int64_t lastFrame = -1;
};

State& S() {
    static State s;
    return s;
}

int64_t FrameNow() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->frameCount() : 0;
}

void Advance() {
    State& s = S();
    const int64_t frame = FrameNow();
    if (frame == s.lastFrame) return;
    s.lastFrame = frame;
    s.down = false;
    s.up = false;
    if (s.count == 0) return;
    const Change c = s.queue[s.head];
    s.head = (s.head + 1) % TouchPad::QUEUE_SIZE;
    --s.count;
    s.position = c.position;
    switch (c.kind) {
        case Kind::Press:
            s.down = !s.held;
            s.held = true;
            break;
        case Kind::Move:
            break;
        case Kind::Release:
            s.up = s.held;
            s.held = false;
            break;
    }
}

void Queue(Kind kind, float x, float y) {
    State& s = S();
    Advance();  // the present frame keeps what it already shows
    if (s.count >= TouchPad::QUEUE_SIZE) return;
    s.queue[(s.head + s.count) % TouchPad::QUEUE_SIZE] = Change{kind, engine::Vec3(x, y, 0)};
    ++s.count;
}

}  // namespace

bool TouchPad::GetButtonDown() {
    Advance();
    return S().down;
}

bool TouchPad::GetButton() {
    Advance();
    return S().held;
}

bool TouchPad::GetButtonUp() {
    Advance();
    return S().up;
}

engine::Vec3 TouchPad::position() {
    Advance();
    return S().position;
}

void TouchPad::Press(float x, float y) {
    Queue(Kind::Press, x, y);
}

void TouchPad::Move(float x, float y) {
    Queue(Kind::Move, x, y);
}

void TouchPad::Release(float x, float y) {
    Queue(Kind::Release, x, y);
}

void TouchPad::Tap(float x, float y) {
    Press(x, y);
    Release(x, y);
}

bool TouchPad::idle() {
    Advance();
    return S().count == 0 && !S().held;
}

void TouchPad::Reset() {
    S() = State{};
}

}  // namespace platform
