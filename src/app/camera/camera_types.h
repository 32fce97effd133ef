#pragma once
// The enums of the camera rigs and the gaze buttons. 32-bit values, fixed for good.
#include <cstdint>

namespace Types {

// Raised by a rig when the user asks for the video menu (a shake, or a tap on nothing).
enum class CameraEventType : int32_t {
    ShowVideoMenu = 0,
};

// The smartphone rig's view modes: touch mode (the 3D view stands still), one mono image for a
// single-lens viewer, a stereo image for a viewer with a lens per eye.
enum class SmartphoneVRHMDType : int32_t {
    NonVR = 0,
    SingleLensVR = 1,
    MultiLensVR = 2,
};

enum class VRButtonEventType : int32_t {
    Press = 0,
    Out = 1,
    Over = 2,
};

}  // namespace Types
