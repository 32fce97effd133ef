/*
 * Reads and changes the display settings in the RenderOutput that CurrentService supplies, looked
 * up anew on each call.
 */
#include "engine/vr/vr_display.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world_services.h"

namespace engine {
namespace {
RenderOutput& State() {
    return CurrentService<RenderOutput>();
}
constexpr float kMaxEyeScale = 4.0f;
}  // namespace

const RenderOutput& VrDisplay::output() {
    return State();
}

void VrDisplay::SetStereo(bool on) {
    State().stereo = on;
}

void VrDisplay::SetEyeTextureScale(float scale) {
    // NaN must be stopped here, as std::min would pass it on. A scale of 6 becomes 4.
    if (!std::isfinite(scale) || scale <= 0) return;
    State().eyeTextureScale = std::min(scale, kMaxEyeScale);
}

void VrDisplay::SetViewer(const ViewerParams& viewer) {
    State().viewer = viewer;
}

}  // namespace engine
