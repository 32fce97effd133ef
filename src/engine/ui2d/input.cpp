/*
 * Holds the latest input state fed in and answers the components' queries from it. The setters
 * write into one InputState, obtained through CurrentService, and the getters read it without
 * changing it. BeginFrame must run before a frame's setters: called after them, it would wipe the
 * down and up marks before they are read.
 */
#include "engine/ui2d/input.h"

#include <algorithm>
#include <map>

#include "engine/core/world_services.h"

namespace engine {
namespace {

struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;

    // The marks change only when held does, so repeating true gives no second down. A press and
    // release within one frame leaves held false with down and up both true.
    void Set(bool pressed) {
        if (pressed && !held) down = true;
        if (!pressed && held) up = true;
        held = pressed;
    }
};

struct InputState {
    Vec3 mouse{0, 0, 0};
    bool mousePresent = false;
    ButtonState mouseButtons[Input::kMouseButtons];
    std::map<std::string, ButtonState, std::less<>> buttons;
    std::map<std::string, float, std::less<>> axes;
};

InputState& State() {
    return CurrentService<InputState>();
}

// Null for a name never set, which the callers turn into false; looking one up adds no entry.
const ButtonState* Button(std::string_view name) {
    auto& b = State().buttons;
    auto it = b.find(name);
    return it == b.end() ? nullptr : &it->second;
}

// Accepts 0 to 2; other numbers read as false and are ignored when set.
bool ValidMouse(int button) {
    return button >= 0 && button < Input::kMouseButtons;
}

}  // namespace

Vec3 Input::mousePosition() {
    return State().mouse;
}
bool Input::mousePresent() {
    return State().mousePresent;
}
bool Input::GetMouseButton(int button) {
    return ValidMouse(button) && State().mouseButtons[button].held;
}
bool Input::GetMouseButtonDown(int button) {
    return ValidMouse(button) && State().mouseButtons[button].down;
}
bool Input::GetMouseButtonUp(int button) {
    return ValidMouse(button) && State().mouseButtons[button].up;
}

bool Input::GetButton(std::string_view name) {
    const ButtonState* b = Button(name);
    return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) {
    const ButtonState* b = Button(name);
    return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) {
    const ButtonState* b = Button(name);
    return b && b->up;
}
float Input::GetAxis(std::string_view name) {
    auto& a = State().axes;
    auto it = a.find(name);
    return it == a.end() ? 0.0f : it->second;
}

void Input::BeginFrame() {
    InputState& s = State();
    for (auto& b : s.mouseButtons) b.down = b.up = false;
    for (auto& [name, b] : s.buttons) b.down = b.up = false;
}
void Input::SetMousePosition(float x, float y) {
    State().mouse = Vec3(x, y, 0);
    State().mousePresent = true;
}
void Input::SetMouseButton(int button, bool down) {
    if (ValidMouse(button)) State().mouseButtons[button].Set(down);
}
void Input::SetButton(std::string_view name, bool down) {
    auto& b = State().buttons;
    auto it = b.find(name);
    if (it == b.end()) it = b.emplace(std::string(name), ButtonState{}).first;
    it->second.Set(down);
}
void Input::SetAxis(std::string_view name, float value) {
    auto& a = State().axes;
    auto it = a.find(name);
    if (it == a.end()) it = a.emplace(std::string(name), 0.0f).first;
    // The value stays until set again, as BeginFrame leaves axes alone; 2.5 is stored as 1.
    it->second = std::clamp(value, -1.0f, 1.0f);
}

}  // namespace engine
