#pragma once
// The smartphone-VR layer: stereo rendering on and off, the eye-texture scale, loading the viewer
// device, and the tracked centre-eye rotation.
//
// Contract IVrLayer; the desktop stand-in (vr_layer_desktop.h) turns stereo and eye scale into
// the renderer's output settings and tracks the shared head pose, the null one (vr_layer_null.h)
// keeps what it is told and drives nothing. The static facade reads the current world's
// implementation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "platform/vr/head_pose.h"

namespace platform {

class IVrLayer {
  public:
    using OutputListener = std::function<void(bool stereo, float eyeTextureScale)>;

    virtual ~IVrLayer() = default;
    virtual void SetStereo(bool on) = 0;
    virtual bool stereo() const = 0;
    // Zero or negative scales are ignored (nothing would be left to draw).
    virtual void SetEyeTextureScale(float scale) = 0;
    virtual float eyeTextureScale() const = 0;
    virtual void LoadDevice(const std::string& name) = 0;
    virtual const std::vector<std::string>& loadedDevices() const = 0;
    // The tracked centre-eye rotation, local to the tracking origin.
    virtual engine::Quat CenterEyeRotation() const = 0;
    // Called at once with the present settings and after every change.
    virtual void SetOutputListener(OutputListener listener) = 0;

    // The edition's implementation (defined by vr_layer_desktop.cpp).
    static std::unique_ptr<IVrLayer> MakeDefault();
};

class VrLayer {
  public:
    using OutputListener = IVrLayer::OutputListener;

    static void SetStereo(bool on);
    static bool stereo();
    static void SetEyeTextureScale(float scale);
    static float eyeTextureScale();
    static void LoadDevice(const std::string& name);
    static const std::vector<std::string>& loadedDevices();
    static engine::Quat CenterEyeRotation();
    static void SetOutputListener(OutputListener listener);
};

}  // namespace platform
