/*
 * Holds the pointer's pixel and a one-shot click flag per world; Click raises the flag, TakeClick
 * and BeginFrame lower it, and the pixel stays until set again.
 */
#include "platform/vr/pointer_gaze.h"

#include "engine/core/world_services.h"

namespace platform {
namespace {

struct PointerState {
    std::optional<engine::Vec2> pixel;
    bool click = false;
};

PointerState& State() {
    return engine::CurrentService<PointerState>();
}

}  // namespace

void PointerGaze::SetPointer(std::optional<engine::Vec2> pixel) {
    State().pixel = pixel;
}

std::optional<engine::Vec2> PointerGaze::pointer() {
    return State().pixel;
}

void PointerGaze::Click() {
    State().click = true;
}

bool PointerGaze::TakeClick() {
    PointerState& s = State();
    const bool click = s.click;
    // Cleared on reading, so one click cannot serve two callers.
    s.click = false;
    return click;
}

void PointerGaze::BeginFrame() {
    State().click = false;
}

}  // namespace platform
