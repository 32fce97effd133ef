/*
 * Forwards each static call to the IVrLayer that Service returns, so the settings live in that
 * implementation and none here.
 */
#include "platform/vr/vr_layer.h"

#include "engine/vr/vr_display.h"
#include "platform/platform_service.h"

namespace platform {

void VrLayer::SetStereo(bool on) {
    Service<IVrLayer>().SetStereo(on);
}

bool VrLayer::stereo() {
    return Service<IVrLayer>().stereo();
}

void VrLayer::SetEyeTextureScale(float scale) {
    Service<IVrLayer>().SetEyeTextureScale(scale);
}

float VrLayer::eyeTextureScale() {
    return Service<IVrLayer>().eyeTextureScale();
}

void VrLayer::LoadDevice(const std::string& name) {
    Service<IVrLayer>().LoadDevice(name);
}

// Both the desktop and the null layer return their own list here, so a later LoadDevice shows
// through the reference and may move its strings.
const std::vector<std::string>& VrLayer::loadedDevices() {
    return Service<IVrLayer>().loadedDevices();
}

engine::Quat VrLayer::CenterEyeRotation() {
    return Service<IVrLayer>().CenterEyeRotation();
}

void VrLayer::SetOutputListener(OutputListener listener) {
    Service<IVrLayer>().SetOutputListener(std::move(listener));
}

}  // namespace platform
