#include "platform/vr/vr_layer_desktop.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/vr/vr_display.h"

namespace platform {

std::unique_ptr<IVrLayer> IVrLayer::MakeDefault() {
    return std::make_unique<DesktopVrLayer>();
}

void DesktopVrLayer::NotifyOutput() {
    // The renderer reads its output mode from the display settings every frame.
    engine::VrDisplay::SetStereo(_stereo);
    engine::VrDisplay::SetEyeTextureScale(_eyeTextureScale);
    if (_listener) _listener(_stereo, _eyeTextureScale);
}

void DesktopVrLayer::SetStereo(bool on) {
    if (_stereo == on) return;
    _stereo = on;
    NotifyOutput();
}

void DesktopVrLayer::SetEyeTextureScale(float scale) {
    if (!(scale > 0)) return;  // a zero or negative scale would leave nothing to draw
    _eyeTextureScale = scale;
    NotifyOutput();
}

void DesktopVrLayer::LoadDevice(const std::string& name) {
    _devices.push_back(name);
    engine::Log::Info(engine::Fmt("load the viewer device {0}", name));
}

engine::Quat DesktopVrLayer::CenterEyeRotation() const {
    return HeadPose::rotation();
}

void DesktopVrLayer::SetOutputListener(OutputListener listener) {
    _listener = std::move(listener);
    NotifyOutput();
}

}  // namespace platform
