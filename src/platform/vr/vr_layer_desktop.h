#pragma once
// Desktop stand-in of the VR layer. Stereo and eye scale are output settings: they go to the
// renderer's display settings (engine::VrDisplay) and to the output listener, so the front end
// picks side-by-side stereo with the lens pass or the mono view. The centre eye follows the shared
// head pose; loading the viewer device is logged, the desktop has no viewer to load.
#include "platform/vr/vr_layer.h"

namespace platform {

class DesktopVrLayer : public IVrLayer {
  public:
    void SetStereo(bool on) override;
    bool stereo() const override { return _stereo; }
    void SetEyeTextureScale(float scale) override;
    float eyeTextureScale() const override { return _eyeTextureScale; }
    void LoadDevice(const std::string& name) override;
    const std::vector<std::string>& loadedDevices() const override { return _devices; }
    engine::Quat CenterEyeRotation() const override;
    void SetOutputListener(OutputListener listener) override;

  private:
    void NotifyOutput();

    bool _stereo = false;
    float _eyeTextureScale = 1.0f;
    std::vector<std::string> _devices;
    OutputListener _listener;
};

}  // namespace platform
