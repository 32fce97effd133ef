/*
 * Runs the phone rig, where resting the gaze on a button presses it. In a viewer mode a frame
 * copies the head rotation to the camera and any change of the yaw offset to the recenter rig
 * above it; then the ray is aimed, HitTest picks the button into _current, and the dwell timer or
 * a click presses it. The same frame logs the accelerometer so that a shake can ask for the video
 * menu. Recentring changes _currentAngle.y alone, and Update applies it while a viewer mode is on.
 */
#include "app/camera/smartphone_vr.h"

#include <cmath>

#include "app/core/sound_service.h"
#include "app/core/utils.h"
#include "app/records/types.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/ui2d/screen.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/vr/pointer_gaze.h"
#include "platform/vr/vr_layer.h"

namespace CameraSet {
namespace {
using Sounds = Services::SoundService<Types::SoundType>;
// Degrees from straight up or down within which SetCameraDefaultAngle stops using the head's own
// yaw.
constexpr float kVerticalLimit = 10.0f;
}  // namespace

void SmartphoneVR::Awake() {
    _pressTime = engine::Time::time();
    AttachBoardRig();
}

void SmartphoneVR::Start() {
    platform::VrLayer::SetEyeTextureScale(kEyeTextureScale);
    UpdateRay();
    _currentAngle = engine::Vec3(0);
    if (engine::Camera* camera = centerCamera.get())
        camera->transform().setLocalRotation(engine::Euler(DEFAULT_CAMERA_PINCH, 0, 0));
    _modeVR = true;
    // The flag keeps a repeated Start from loading the device again.
    if (!_loadedVRDevice) {
        _loadedVRDevice = true;
        StartRoutine(LoadDevice());
    }
    quateLog.fill(QuateLog{});
    quateIndex = 0;
    oldQuate = engine::Identity();
    oldAccel = engine::Vec3(0);
}

engine::Routine SmartphoneVR::LoadDevice() {
    platform::VrLayer::LoadDevice(kViewerDevice);
    co_await engine::NextFrame{};
}

engine::Quat SmartphoneVR::cameraWorldRotation() const {
    engine::Camera* camera = centerCamera.get();
    return camera ? camera->transform().rotation() : engine::Identity();
}

void SmartphoneVR::ReadHeadRotation() {
    _cameraRotate = platform::VrLayer::CenterEyeRotation();
}

void SmartphoneVR::UpdateRay() {
    engine::Camera* camera = centerCamera.get();
    if (!camera) return;
    _ray.origin = camera->transform().position();
    _ray.direction = camera->transform().rotation() * engine::Vectors::forward;
    // A desktop window's mono view: the mouse pointer is the gaze, and the cursor (one unit
    // ahead of the camera) sits where the pointer points.
    const auto pointer = platform::PointerGaze::pointer();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::Vec3 cursorAt(0, 0, 1);
    // Stereo has no single pointer view, and a window without a size would divide by zero.
    if (pointer && !platform::VrLayer::stereo() && w > 0 && h > 0) {
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        // Half the view's height at one unit ahead; times the aspect it is half the width. With a
        // 90 degree field of view and a 1600 by 800 window, t is 1 and the aspect 2, so a pointer
        // at x 1600 lands at 2 and one at x 800 lands at 0.
        const float t = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        cursorAt = engine::Vec3((pointer->x / static_cast<float>(w) * 2 - 1) * t * aspect,
                                (pointer->y / static_cast<float>(h) * 2 - 1) * t, 1);
        _ray.direction = glm::normalize(camera->transform().rotation() * cursorAt);
    }
    // Only the rig's own cursor, which hangs from the camera, follows.
    if (VRCursor* c = cursor.get(); c && c->transform().parent() == &camera->transform()) {
        c->transform().setLocalPosition(cursorAt);
    }
}

void SmartphoneVR::Update() {
    const bool viewer = _hmdType == Types::SmartphoneVRHMDType::SingleLensVR ||
                        _hmdType == Types::SmartphoneVRHMDType::MultiLensVR;
    engine::Camera* camera = centerCamera.get();
    if (viewer) {
        ReadHeadRotation();
        if (camera) camera->transform().setLocalRotation(_cameraRotate);
        // The recenter rig is turned by the change alone: an offset going from -20 to -50 turns it
        // by another -30.
        const float d = _currentAngle.y - _oldCameraAngle;
        if (engine::GameObject* recenter = cameraRecenterRig.get()) {
            engine::Transform& t = recenter->transform();
            t.setLocalRotation(t.localRotation() * engine::Euler(0, d, 0));
        }
        _oldCameraAngle = _currentAngle.y;
    }
    // Order matters: the ray needs this frame's camera rotation, and HitTest needs this frame's
    // ray.
    UpdateRay();
    HitTest();

    auto* smartCursor = dynamic_cast<VRSmartphoneCursor*>(cursor.get());
    if (!smartCursor) return;  // this rig needs the smartphone cursor
    smartCursor->setHit(static_cast<bool>(_current));

    const float now = engine::Time::time();
    // A click on the button under the pointer presses it without the dwell.
    if (platform::PointerGaze::TakeClick() && _cursorEnabled && _current) GearPadPress();
    if (_cursorEnabled) {
        // The dwell is over. With animateSeconds at 2 and a button entered at 10.0, the press
        // comes in the first frame after 12.0. With nothing under the gaze the time also runs out,
        // but GearPadPress then refuses.
        if (now > _countStartTime + smartCursor->animateSeconds) {
            GearPadPress();
        } else if (smartCursor->hit()) {
            smartCursor->SetTime(now - _countStartTime);
        }
    }

    const engine::Quat rigRotation =
        cameraRig ? cameraRig->transform().localRotation() : engine::Identity();
    UpdateQuateLog(rigRotation, platform::Accelerometer::acceleration());

    // The spacing keeps one long shake, which stays in the log for several frames, from raising
    // the event repeatedly.
    if (GetShake(kShakeDuration, kShakeNum) && now > _shakeTime + kShakeSpacing && _movieControl) {
        _shakeTime = now;
        DispatchEvent(Types::CameraEventType::ShowVideoMenu);
        engine::Log::Info("GetShake true");
    }
}

void SmartphoneVR::HitTest() {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(_ray, kRayLength, kGazeLayerMask, hit)) {
        auto* button = hit.collider->gameObject().GetComponent<UI::VRButton>();
        // Staying on the same button returns here, so the dwell time runs on instead of restarting
        // each frame.
        if (!button || button == _current.get()) return;
        if (UI::VRButton* old = _current.get()) old->TargetOut();
        _countStartTime = engine::Time::time();
        Sounds::IPlay(Types::SoundType::Over);
        button->TargetOver();
        _current = button;
        return;
    }
    // A button switched off while under the gaze is forgotten without TargetOut.
    if (UI::VRButton* old = _current.get(); old && old->isActiveAndEnabled()) old->TargetOut();
    _current.Reset();
}

bool SmartphoneVR::GearPadPress() {
    const float now = engine::Time::time();
    // A refused press changes nothing, so while the gaze stays on the button a finished dwell
    // tries again each frame until the repress time has passed.
    if (now <= _pressTime + REPRESS_TIME || !_modeVR || !_current) return false;
    _pressTime = now;
    UI::VRButton* button = _current.get();
    // Once forgotten, the button is found as new by the next HitTest if the gaze is still on it,
    // which restarts the dwell; a further press needs the full time again.
    _current.Reset();
    button->TargetPress();
    Sounds::IPlay(Types::SoundType::Click);
    return true;
}

void SmartphoneVR::UpdateQuateLog(const engine::Quat& quate, const engine::Vec3& accel) {
    // The index moves on before the write, so quateIndex marks the newest entry and the one after
    // it is the oldest, next to be overwritten.
    quateIndex = (quateIndex + 1) % logNum;
    QuateLog& entry = quateLog[static_cast<size_t>(quateIndex)];
    entry.timestamp = engine::Time::realtimeSinceStartup();
    // A difference component by component, not a rotation.
    entry.quate = engine::Quat(oldQuate.w - quate.w, oldQuate.x - quate.x, oldQuate.y - quate.y,
                               oldQuate.z - quate.z);
    entry.accel = oldAccel - accel;
    oldQuate = quate;
    oldAccel = accel;
}

// Walks the log from the newest entry backwards and counts strong changes of acceleration that
// point roughly the same way, so a swing back is not counted. For strong changes along +x, -x and
// +x, the first sets the reference, the second is 180 degrees off and skipped, and the third
// brings the count to 2.
bool SmartphoneVR::GetShake(float duration, int shakeNum) const {
    const float now = engine::Time::realtimeSinceStartup();
    int count = 0;
    engine::Vec3 reference(0);
    int index = quateIndex;
    for (int examined = 0; examined < logNum; ++examined) {
        const QuateLog& entry = quateLog[static_cast<size_t>(index)];
        if (glm::length(entry.accel) > kShakeStrength) {
            if (count == 0) {
                reference = entry.accel;
                count = 1;
            } else if (engine::Angle(reference, entry.accel) <= 90.0f) {
                reference = entry.accel;
                ++count;
            }
        }
        if (count >= shakeNum) break;
        index = index == 0 ? logNum - 1 : index - 1;
        // The walk ends at the first entry older than the duration, before that entry is examined.
        if (now - quateLog[static_cast<size_t>(index)].timestamp > duration) break;
    }
    return count >= shakeNum;
}

void SmartphoneVR::SetViewModeAndHMDType(Types::SmartphoneVRHMDType type) {
    engine::GameObject* recenter = cameraRecenterRig.get();
    engine::Camera* camera = centerCamera.get();
    switch (type) {
        case Types::SmartphoneVRHMDType::MultiLensVR:
        case Types::SmartphoneVRHMDType::SingleLensVR:
            platform::VrLayer::SetStereo(type == Types::SmartphoneVRHMDType::MultiLensVR);
            _currentAngle = engine::Vec3(0, _lastCurrentAngle.y, 0);
            // The recenter rig gets the whole angle below, so the old angle must equal the current
            // one or the next Update would turn it again.
            _oldCameraAngle = _lastCurrentAngle.y;
            if (recenter) recenter->transform().setLocalRotation(engine::Euler(_lastCurrentAngle));
            if (camera) camera->transform().setLocalRotation(engine::Identity());
            break;
        case Types::SmartphoneVRHMDType::NonVR:
            platform::VrLayer::SetStereo(false);
            // Saved before _currentAngle is cleared below, so that returning to a viewer mode
            // restores the offset: -30 on leaving is -30 again on coming back.
            _lastCurrentAngle = _currentAngle;
            if (camera)
                camera->transform().setLocalRotation(engine::Euler(DEFAULT_CAMERA_PINCH, 0, 0));
            if (recenter) recenter->transform().setLocalRotation(engine::Identity());
            _currentAngle = engine::Vec3(0);
            break;
    }
    _hmdType = type;
}

// Signed heading of a vector on the floor plane, 0 along +z and positive towards +x. Angle gives
// no sign, so x supplies it: (1, 5, 0) gives 90 and (-1, 5, 0) gives -90. A vertical vector has no
// heading and gives 0.
float SmartphoneVR::YawOf(const engine::Vec3& v) {
    const engine::Vec3 flat(v.x, 0, v.z);
    if (glm::length(flat) < 1e-6f) return 0;
    const float a = engine::Angle(engine::Vectors::forward, flat);
    return v.x < 0 ? -a : a;
}

void SmartphoneVR::SetCameraDefaultAngle() {
    // The offset is the opposite of the head's present facing below the recenter rig, not a turn
    // on top of the last offset: recentring again with the head still turned changes nothing.
    const engine::Vec3 f = _cameraRotate * engine::Vectors::forward;
    const bool down = engine::Angle(f, engine::Vectors::down) < kVerticalLimit;
    const bool up = engine::Angle(f, engine::Vectors::up) < kVerticalLimit;
    if (down || up) {
        // Pointing almost vertically, the head's own yaw is unreliable; its up (or down) vector
        // shows the way the user faces.
        const engine::Vec3 v = _cameraRotate * (down ? engine::Vectors::up : engine::Vectors::down);
        _currentAngle.y = -YawOf(v);
    } else {
        // A head turned to 40 gets an offset of -40, which brings its facing back to the front.
        _currentAngle.y = -engine::EulerAngles(_cameraRotate).y;
    }
}

void SmartphoneVR::ResetCameraAngle() {
    // Must come first, as SetCameraDefaultAngle works from the stored head rotation.
    ReadHeadRotation();
    UpdateRay();
    SetCameraDefaultAngle();
}

void SmartphoneVR::ResetCameraAngleFromBottom(float delay) {
    ReadHeadRotation();
    UpdateRay();
    const engine::Vec3 v = cameraWorldRotation() * engine::Vectors::up;
    // The world rotation already contains the present offset, so the remaining yaw is taken off
    // that offset: at -30 with the up vector heading 10, the target is -40.
    const float target = _currentAngle.y - YawOf(v);
    // Without a delay the offset jumps; otherwise the tween below moves it there by the turn that
    // ToAngle gives.
    if (delay == 0) {
        _currentAngle.y = target;
        return;
    }
    const float base = Services::Utils::AngleNormalize(_currentAngle.y);
    const float move = Services::Utils::ToAngle(base, target);
    engine::Ref<SmartphoneVR> self(this);
    engine::Tween::Value(gameObject(), 0, 1, delay)
        .SetEase(engine::Ease::InOutCubic)
        .OnUpdate([self, base, move](float value) {
            // The rig may be gone before the tween ends, so the reference is checked at each step.
            if (SmartphoneVR* rig = self.get())
                rig->_currentAngle.y = Services::Utils::AngleNormalize(base + move * value);
        });
}

void SmartphoneVR::OnApplicationPause(bool paused) {
    // The phone may have been turned while the app was paused, so the view is recentred on return.
    if (!paused) ResetCameraAngle();
}

}  // namespace CameraSet
