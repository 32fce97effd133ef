#pragma once
// The camera rig base: the one component through which every scene sees and touches the 3D
// world. It owns the centre camera, the gaze ray, the gaze cursor and the full-view colour
// filter, and raises ShowVideoMenu when the user asks for the video menu.
#include "app/camera/camera_types.h"
#include "app/camera/vr_cursor.h"
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/camera_interface.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"

namespace CameraSet {

class CameraBase : public Services::EventDispatcher<Types::CameraEventType>, public ICamera {
  public:
    static constexpr float kRayLength = 10.0f;
    // Gaze buttons sit on layers 0 and 9.
    static constexpr uint32_t kGazeLayerMask = (1u << 0) | (1u << 9);

    // --- set when the rig is built ---
    engine::Ref<engine::GameObject> cameraRig;       // root of the rig; its position is `position`
    engine::Ref<engine::GameObject> cameraBoradRig;  // holder of head-locked boards
    engine::Ref<engine::GameObject> cameraFilter;    // full-view filter surface ("_Color")
    engine::Ref<engine::Camera> centerCamera;        // renders the view; the gaze starts here
    engine::Ref<VRCursor> cursor;

    bool modeVR() const override { return _modeVR; }
    void setModeVR(bool on) override { _modeVR = on; }
    const engine::Ray& ray() const { return _ray; }
    virtual engine::Quat cameraWorldRotation() const;
    engine::Vec3 position() const override;
    void setPosition(const engine::Vec3& p) override;
    // Puts cameraRig back under the rig's own object at its recorded pose.
    void ResetTransform();
    bool movieControl() const { return _movieControl; }
    void setMovieControl(bool on) { _movieControl = on; }
    const engine::Color& filterColor() const { return _filterColor; }
    void setFilterColor(const engine::Color& color);
    bool cursorEnabled() const override { return _cursorEnabled; }
    void setCursorEnabled(bool enabled) override;

    virtual void ResetCameraAngle() {}
    virtual void ResetCameraAngleFromBottom(float /*delay*/) {}

    engine::GameObject& gameObject() const { return Component::gameObject(); }

  protected:
    // The base's own start step; the rigs replace it with theirs.
    void Start() override;
    // Places the board rig 2.5 units in front of the rig root and hangs it on the centre camera.
    void AttachBoardRig();

    engine::Vec3 _defaultPosition{0};
    engine::Quat _defaultRotation{1, 0, 0, 0};
    bool _modeVR = false;
    engine::Ray _ray;
    bool _movieControl = false;
    engine::Color _filterColor{0, 0, 0, 0};
    bool _cursorEnabled = false;
};

}  // namespace CameraSet
