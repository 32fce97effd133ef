#pragma once
// The desktop edition's head: one pose shared by everything that turns it (the script's look and
// gaze-at, the window's mouse and arrow keys) and read by the VR layer's centre eye and the
// native head tracker stand-in. Kept by the current world.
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
};

}  // namespace platform
