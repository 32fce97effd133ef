#pragma once
// Desktop stand-in of the smartphone-VR layer: stereo rendering on and off, the eye-texture
// scale, loading the viewer device, and the tracked centre-eye rotation.
//
// The head pose comes from one source shared by everything that turns the head: the script
// (look, gaze-at), the window's mouse and arrow keys, and the native head tracker stand-in.
// Stereo and eye scale are output settings: the front end reads them (or installs an output
// listener) to pick side-by-side stereo with the lens pass, or the mono view.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.h"

namespace platform {

class HeadPose {
  public:
    // Scene coordinates (left-handed, y up, z forward).
    static engine::Quat rotation();
    static void SetRotation(const engine::Quat& rotation);
    // Yaw turns right for positive degrees, pitch looks down for positive degrees.
    static void SetYawPitch(float yawDegrees, float pitchDegrees);
    static float yaw();
    static float pitch();
    static void Reset();
};

class VrLayer {
  public:
    using OutputListener = std::function<void(bool stereo, float eyeTextureScale)>;

    static void SetStereo(bool on);
    static bool stereo();
    static void SetEyeTextureScale(float scale);
    static float eyeTextureScale();
    // Records the request; the desktop has no viewer to load.
    static void LoadDevice(const std::string& name);
    static const std::vector<std::string>& loadedDevices();
    // The tracked centre-eye rotation, local to the tracking origin.
    static engine::Quat CenterEyeRotation();
    // Called at once with the present settings and after every change.
    static void SetOutputListener(OutputListener listener);
    static void Reset();
};

}  // namespace platform
