/*
 * Holds what the camera rigs share: the root's position, its recorded home pose, the filter
 * colour, the gaze cursor's visibility and the attachment of the board. Start records the home
 * pose that ResetTransform later restores. Scene objects are fetched from their references when a
 * method runs, and a missing one makes that step a no-op; the colour and cursor settings are
 * stored regardless.
 */
#include "app/camera/camera_base.h"

#include "engine/render/renderer.h"

namespace CameraSet {

engine::Quat CameraBase::cameraWorldRotation() const {
    return engine::Identity();
}

engine::Vec3 CameraBase::position() const {
    engine::GameObject* rig = cameraRig.get();
    return rig ? rig->transform().position() : engine::Vec3(0);
}

void CameraBase::setPosition(const engine::Vec3& p) {
    if (engine::GameObject* rig = cameraRig.get()) rig->transform().setPosition(p);
}

void CameraBase::ResetTransform() {
    engine::GameObject* rig = cameraRig.get();
    if (!rig) return;
    rig->transform().SetParent(&transform(), false);
    rig->transform().setLocalPosition(_defaultPosition);
    rig->transform().setLocalRotation(_defaultRotation);
}

void CameraBase::setFilterColor(const engine::Color& color) {
    _filterColor = color;
    engine::GameObject* filter = cameraFilter.get();
    if (!filter) return;
    if (auto* renderer = filter->GetComponent<engine::Renderer>())
        renderer->material()->setColor(color);
}

void CameraBase::setCursorEnabled(bool enabled) {
    _cursorEnabled = enabled;
    if (VRCursor* c = cursor.get()) c->gameObject().SetActive(enabled);
}

void CameraBase::Start() {
    if (engine::GameObject* rig = cameraRig.get()) {
        _defaultPosition = rig->transform().localPosition();
        _defaultRotation = rig->transform().localRotation();
    }
    // A cursor enabled before Start stays shown; otherwise the flag is still false and the cursor
    // begins hidden.
    if (!_cursorEnabled) {
        if (VRCursor* c = cursor.get()) c->gameObject().SetActive(false);
    }
}

void CameraBase::AttachBoardRig() {
    engine::GameObject* board = cameraBoradRig.get();
    engine::GameObject* rig = cameraRig.get();
    engine::Camera* camera = centerCamera.get();
    if (!board || !rig || !camera) return;
    // The world position is set first and the parenting below keeps it, so the board follows the
    // head from that spot.
    board->transform().setPosition(rig->transform().position() + engine::Vec3(0, 0, 2.5f));
    board->transform().SetParent(&camera->transform(), true);
}

}  // namespace CameraSet
