#pragma once
// The rig for a head-mounted display with a touch pad. The display's own camera rig tracks the
// head; a tap presses the button under the gaze (no dwell), and a tap on nothing asks for the
// video menu during playback. Without the display's rig (always so on the desktop) the rig uses
// the "TestCamera" template and its "CenterEyeAnchor" camera.
#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"

namespace CameraSet {

// The touch pad's operations.
class TouchGearPad {
  public:
    virtual ~TouchGearPad() = default;
    virtual bool GearPadDown() = 0;
    virtual bool GearPadUp() = 0;
    virtual bool GearPadLeft() = 0;
    virtual bool GearPadRight() = 0;
    virtual bool GearPadPress() = 0;
};

class GearVR : public CameraBase, public TouchGearPad {
  public:
    static constexpr float REPRESS_TIME = 1.0f;
    static constexpr float kSwipePixels = 150.0f;
    static constexpr const char* kTestCamera = "TestCamera";
    static constexpr const char* kCenterEye = "CenterEyeAnchor";

    engine::Quat cameraWorldRotation() const override;
    void SetRay();
    void ResetCameraAngleFromBottom(float delay) override;

    bool GearPadDown() override { return true; }
    bool GearPadUp() override { return true; }
    bool GearPadLeft() override { return true; }
    bool GearPadRight() override { return true; }
    bool GearPadPress() override;

    UI::VRButton* current() const { return _current.get(); }
    float cameraAngle() const { return _cameraAngle; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void UseTestCamera();
    void TouchPad();
    void HitTest();

    engine::Ref<UI::VRButton> _current;
    engine::Vec3 _dragStart{0};
    bool _dragEventCalled = false;
    float _pressTime = 0;
    float _cameraAngle = 0;
    float oldCameraAngle = 0;
};

}  // namespace CameraSet
