#pragma once
// What every camera rig offers, and all that the core's scene controllers ask of the rig that
// AppMain.cameraSet carries: VR mode, the rig's position and the gaze cursor. The rigs of the
// camera subsystem implement it; controllers above the camera subsystem may use the rigs
// themselves.
#include "engine/core/transform.h"

namespace CameraSet {

class ICamera {
  public:
    virtual ~ICamera() = default;
    virtual bool modeVR() const = 0;
    virtual void setModeVR(bool on) = 0;
    virtual engine::Vec3 position() const = 0;
    virtual void setPosition(const engine::Vec3& p) = 0;
    virtual bool cursorEnabled() const = 0;
    virtual void setCursorEnabled(bool enabled) = 0;
};

}  // namespace CameraSet
