#pragma once
// A VR layer that is not there: it keeps what it is told (so readers see the settings asked
// for) but drives no display and calls no listener; the centre eye looks straight ahead.
#include "platform/vr/vr_layer.h"

namespace platform {

class NullVrLayer : public IVrLayer {
  public:
    void SetStereo(bool on) override { _stereo = on; }
    bool stereo() const override { return _stereo; }
    void SetEyeTextureScale(float scale) override {
        if (scale > 0) _eyeTextureScale = scale;
    }
    float eyeTextureScale() const override { return _eyeTextureScale; }
    void LoadDevice(const std::string& name) override { _devices.push_back(name); }
    const std::vector<std::string>& loadedDevices() const override { return _devices; }
    engine::Quat CenterEyeRotation() const override { return engine::Quat(1, 0, 0, 0); }
    void SetOutputListener(OutputListener) override {}

  private:
    bool _stereo = false;
    float _eyeTextureScale = 1.0f;
    std::vector<std::string> _devices;
};

}  // namespace platform
