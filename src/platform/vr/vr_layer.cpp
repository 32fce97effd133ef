#include "platform/vr/vr_layer.h"

#include <algorithm>
#include "engine/core/format.h"

#include "engine/core/log.h"
#include "engine/vr/vr_display.h"

namespace platform {
namespace {

struct HeadState {
    float yaw = 0;
    float pitch = 0;
    engine::Quat rotation{1, 0, 0, 0};
};

struct LayerState {
    bool stereo = false;
    float eyeTextureScale = 1.0f;
    std::vector<std::string> devices;
    VrLayer::OutputListener listener;
};

HeadState& Head() {
    static HeadState s;
    return s;
}

LayerState& Layer() {
    static LayerState s;
    return s;
}

void NotifyOutput() {
    LayerState& s = Layer();
    // The renderer reads its output mode from the display settings every frame.
    engine::VrDisplay::SetStereo(s.stereo);
    engine::VrDisplay::SetEyeTextureScale(s.eyeTextureScale);
    if (s.listener) s.listener(s.stereo, s.eyeTextureScale);
}

}  // namespace

engine::Quat HeadPose::rotation() {
    return Head().rotation;
}

void HeadPose::SetRotation(const engine::Quat& rotation) {
    HeadState& h = Head();
    h.rotation = glm::normalize(rotation);
    const engine::Vec3 e = engine::EulerAngles(h.rotation);
    h.yaw = e.y > 180 ? e.y - 360 : e.y;
    h.pitch = e.x > 180 ? e.x - 360 : e.x;
}

void HeadPose::SetYawPitch(float yawDegrees, float pitchDegrees) {
    HeadState& h = Head();
    h.yaw = yawDegrees;
    h.pitch = std::clamp(pitchDegrees, -90.0f, 90.0f);
    h.rotation = engine::Euler(h.pitch, h.yaw, 0);
}

float HeadPose::yaw() {
    return Head().yaw;
}

float HeadPose::pitch() {
    return Head().pitch;
}

void HeadPose::Reset() {
    Head() = HeadState{};
}

void VrLayer::SetStereo(bool on) {
    if (Layer().stereo == on) return;
    Layer().stereo = on;
    NotifyOutput();
}

bool VrLayer::stereo() {
    return Layer().stereo;
}

void VrLayer::SetEyeTextureScale(float scale) {
    if (!(scale > 0)) return;  // a zero or negative scale would leave nothing to draw
    Layer().eyeTextureScale = scale;
    NotifyOutput();
}

float VrLayer::eyeTextureScale() {
    return Layer().eyeTextureScale;
}

void VrLayer::LoadDevice(const std::string& name) {
    Layer().devices.push_back(name);
    engine::Log::Info(engine::Fmt("load the viewer device {0}", name));
}

const std::vector<std::string>& VrLayer::loadedDevices() {
    return Layer().devices;
}

engine::Quat VrLayer::CenterEyeRotation() {
    return Head().rotation;
}

void VrLayer::SetOutputListener(OutputListener listener) {
    Layer().listener = std::move(listener);
    NotifyOutput();
}

void VrLayer::Reset() {
    Layer() = LayerState{};
    engine::VrDisplay::SetStereo(false);
    engine::VrDisplay::SetEyeTextureScale(1.0f);
    HeadPose::Reset();
}

}  // namespace platform
