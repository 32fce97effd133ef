#pragma once
// The camera rig templates, built in code:
//   "SmartphoneVRCamera": CameraSet (SmartphoneVR)
//       CameraRig > RecenterRig > CenterEyeCamera (Camera) > CameraFilter, Cursor
//       BoardRig (hung on the centre camera at start)
//   "GearVRCamera": CameraSet (GearVR)
//       CameraRig (the display's own rig: absent on the desktop, so inactive), BoardRig >
//       CameraFilter, Cursor
//   "TestCamera": TrackingSpace > CenterEyeAnchor (Camera, turned by the head pose)
#include "engine/core/component.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace CameraSet {

enum class RigKind { Smartphone, HeadMounted };

constexpr const char* kSmartphoneRigTemplate = "SmartphoneVRCamera";
constexpr const char* kGearvrRigTemplate = "GearVRCamera";
constexpr const char* kTestCameraTemplate = "TestCamera";

// Stands in for the head-mounted display's tracking: turns its object with the head pose.
class TrackedEye : public engine::Component {
  protected:
    void Update() override;
};

engine::GameObject* BuildSmartphoneRig(engine::World& world);
engine::GameObject* BuildHeadMountedRig(engine::World& world);
engine::GameObject* BuildTestCamera(engine::World& world);
// Builds a rig now (inside one awake batch), for the root object and for tests.
engine::GameObject* BuildCameraRig(engine::World& world, RigKind kind);

}  // namespace CameraSet
