#pragma once
// The rig for a phone in a viewer or in the hand. Three view modes: touch mode (NonVR, the view
// stands still), a mono image for a single-lens viewer and a stereo image for a two-lens viewer.
// A button is pressed only by keeping the gaze on it (dwell) while the cursor is enabled; a shake
// of the phone asks for the video menu while a movie is under control.
#include <array>

#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/routine.h"

namespace CameraSet {

// One frame of the motion log: changes since the previous frame (previous minus current).
struct QuateLog {
    float timestamp = -100;  // real time since start-up
    engine::Quat quate{1, 0, 0, 0};
    engine::Vec3 accel{0};

    QuateLog() = default;
    QuateLog(float t, const engine::Quat& q, const engine::Vec3& a)
        : timestamp(t), quate(q), accel(a) {}
};

class SmartphoneVR : public CameraBase {
  public:
    static constexpr float REPRESS_TIME = 0.75f;
    static constexpr float DEFAULT_CAMERA_PINCH = 12.0f;
    static constexpr int logNum = 90;
    static constexpr float kShakeDuration = 0.4f;
    static constexpr int kShakeNum = 2;
    static constexpr float kShakeSpacing = 0.75f;
    static constexpr float kShakeStrength = 2.0f;
    static constexpr float kEyeTextureScale = 2.0f;
    static constexpr const char* kViewerDevice = "cardboard";

    engine::Ref<engine::GameObject> cameraRecenterRig;  // set when the rig is built

    engine::Quat cameraWorldRotation() const override;
    void ResetCameraAngle() override;
    void ResetCameraAngleFromBottom(float delay) override;

    void SetViewModeAndHMDType(Types::SmartphoneVRHMDType type);
    void SetCameraDefaultAngle();
    // Presses the button under the gaze if allowed; only the per-frame step calls it.
    bool GearPadPress();
    // True when shakeNum strong changes of acceleration within duration seconds point the same way.
    bool GetShake(float duration, int shakeNum) const;
    void UpdateQuateLog(const engine::Quat& quate, const engine::Vec3& accel);

    Types::SmartphoneVRHMDType hmdType() const { return _hmdType; }
    UI::VRButton* current() const { return _current.get(); }
    const engine::Vec3& currentAngle() const { return _currentAngle; }
    bool loadedVRDevice() const { return _loadedVRDevice; }

    void OnApplicationPause(bool paused) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine LoadDevice();
    void ReadHeadRotation();
    void UpdateRay();
    void HitTest();
    // Angle between forward and the horizontal part of v, negated when v points left.
    static float YawOf(const engine::Vec3& v);

    engine::Ref<UI::VRButton> _current;
    float _countStartTime = -1;
    float _pressTime = 0;
    bool _loadedVRDevice = false;
    Types::SmartphoneVRHMDType _hmdType = Types::SmartphoneVRHMDType::NonVR;
    engine::Quat _cameraRotate{1, 0, 0, 0};
    float _shakeTime = 0;
    engine::Vec3 _currentAngle{0};
    float _oldCameraAngle = 0;
    int quateIndex = 0;
    std::array<QuateLog, logNum> quateLog{};
    engine::Quat oldQuate{1, 0, 0, 0};
    engine::Vec3 oldAccel{0};
    engine::Vec3 _lastCurrentAngle{0};
};

}  // namespace CameraSet
