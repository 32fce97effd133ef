/*
 * Runs the touch pad rig: a frame turns the rig by any change in the yaw offset, handles the pad,
 * aims the ray along the centre camera and finds the button it hits. The button found is held in
 * _current, which the next frame's tap presses and which also drives the cursor's hit state.
 * Recentring just changes _cameraAngle; Update carries that change to the rig's transform.
 */
#include "app/camera/gear_vr.h"

#include <cmath>

#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/core/utils.h"
#include "app/records/types.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "platform/touch_pad/touch_pad.h"

namespace CameraSet {
namespace {
using Sounds = Services::SoundService<Types::SoundType>;
}  // namespace

void GearVR::Awake() {
    // Counts as a press, so taps in the first second are refused: after Awake at 5.0, a tap works
    // once the time is past 6.0.
    _pressTime = engine::Time::time();
    engine::GameObject* rig = cameraRig.get();
    // The test camera replaces cameraRig and centerCamera, so this must come before
    // AttachBoardRig, which reads both.
    if (!rig || !rig->activeInHierarchy()) UseTestCamera();
    AttachBoardRig();
}

void GearVR::UseTestCamera() {
    engine::GameObject* test = Services::InstantiateTemplate(kTestCamera);
    if (!test) {
        engine::Log::Error("Failed to load the TestCamera");
        return;
    }
    test->setName(kTestCamera);
    test->transform().SetParent(&transform(), false);
    // Takes over the old rig's place, which has to be read before cameraRig is overwritten below.
    if (engine::GameObject* rig = cameraRig.get())
        test->transform().setPosition(rig->transform().position());
    cameraRig = test;
    engine::Transform* eye = test->transform().FindDeep(kCenterEye);
    centerCamera = eye ? eye->gameObject().GetComponent<engine::Camera>() : nullptr;
    if (!centerCamera) engine::Log::Error("CenterEyeAnchor has no camera");
}

void GearVR::Start() {
    SetRay();
    _modeVR = true;
}

engine::Quat GearVR::cameraWorldRotation() const {
    engine::Camera* camera = centerCamera.get();
    return camera ? camera->transform().rotation() : engine::Identity();
}

void GearVR::SetRay() {
    engine::Camera* camera = centerCamera.get();
    if (!camera) return;
    _ray.origin = camera->transform().position();
    _ray.direction = camera->transform().rotation() * engine::Vectors::forward;
}

void GearVR::Update() {
    // The rig is turned by the difference, not set to the angle, so its own rotation is kept. A
    // wrap is harmless: from 179 to -179 the difference is -358 degrees, the same rotation as +2.
    const float d = _cameraAngle - oldCameraAngle;
    oldCameraAngle = _cameraAngle;
    if (engine::GameObject* rig = cameraRig.get()) {
        engine::Transform& t = rig->transform();
        t.setLocalRotation(t.localRotation() * engine::Euler(0, d, 0));
    }
    // The pad is handled before HitTest, so a tap presses the button found in the previous frame.
    TouchPad();
    SetRay();
    HitTest();
    if (VRCursor* c = cursor.get()) c->setHit(static_cast<bool>(_current));
}

void GearVR::TouchPad() {
    using platform::TouchPad;
    if (TouchPad::GetButtonDown()) {
        _dragStart = TouchPad::position();
        _dragEventCalled = false;
        return;
    }
    if (TouchPad::GetButtonUp()) {
        // A release counts as a tap if the finger did not travel beyond kSwipePixels on either
        // axis since going down.
        if (!_dragEventCalled) GearPadPress();
        _dragEventCalled = false;
        return;
    }
    if (TouchPad::GetButton()) {
        const engine::Vec3 p = TouchPad::position();
        if (std::fabs(p.x - _dragStart.x) > kSwipePixels) {
            // The start point moves along, so the next swipe is measured from here.
            _dragStart.x = p.x;
            _dragEventCalled = true;
        }
        if (std::fabs(p.y - _dragStart.y) > kSwipePixels) {
            _dragStart.y = p.y;
            _dragEventCalled = true;
        }
    }
}

void GearVR::HitTest() {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(_ray, kRayLength, kGazeLayerMask, hit)) {
        auto* button = hit.collider->gameObject().GetComponent<UI::VRButton>();
        if (!button || button == _current.get()) return;
        if (UI::VRButton* old = _current.get()) old->TargetOut();
        button->TargetOver();  // the button plays the over sound; this rig adds none
        engine::Log::Info(button->gameObject().name());
        _current = button;
        return;
    }
    // A button that has been switched off is dropped without TargetOut.
    if (UI::VRButton* old = _current.get(); old && old->isActiveAndEnabled()) old->TargetOut();
    _current.Reset();
}

bool GearVR::GearPadPress() {
    const float now = engine::Time::time();
    if (now <= _pressTime + REPRESS_TIME) return false;
    // With no button under the gaze, the tap can ask for the video menu. _pressTime stays as it
    // was, so such a tap does not hold back the next one.
    if (!_modeVR || !_current) {
        if (_movieControl) DispatchEvent(Types::CameraEventType::ShowVideoMenu);
        return false;
    }
    _pressTime = now;
    UI::VRButton* button = _current.get();
    // Cleared before the listeners run. The HitTest later in the same Update can then enter the
    // same button anew.
    _current.Reset();
    button->TargetPress();
    Sounds::IPlay(Types::SoundType::Click);
    return true;
}

void GearVR::ResetCameraAngleFromBottom(float delay) {
    SetRay();
    // When the user looks down at the floor, the camera's up vector points the way they face. Its
    // signed yaw is what the offset must cancel: an up vector towards +x gives 90, so the target
    // is 90 less than the present angle.
    const engine::Vec3 v = cameraWorldRotation() * engine::Vectors::up;
    const engine::Vec3 flat(v.x, 0, v.z);
    float a = glm::length(flat) < 1e-6f ? 0 : engine::Angle(engine::Vectors::forward, flat);
    if (v.x < 0) a = -a;
    const float target = _cameraAngle - a;
    if (delay == 0) {
        _cameraAngle = target;
        return;
    }
    const float base = Services::Utils::AngleNormalize(_cameraAngle);
    const float move = Services::Utils::ToAngle(base, target);
    // The tween holds a reference and checks it at each step, so it does nothing once the rig is
    // gone.
    engine::Ref<GearVR> self(this);
    engine::Tween::Value(gameObject(), 0, 1, delay)
        .SetEase(engine::Ease::InOutCubic)
        .OnUpdate([self, base, move](float value) {
            if (GearVR* rig = self.get())
                rig->_cameraAngle = Services::Utils::AngleNormalize(base + move * value);
        });
}

}  // namespace CameraSet
