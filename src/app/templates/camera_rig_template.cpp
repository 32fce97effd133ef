/*
 * Assembles the camera rigs as object trees and hands each rig's controller the parts it drives.
 * The smartphone rig carries its own camera, with the filter and cursor hung on it; the
 * head-mounted rig has no camera and hangs them on its board instead. The test rig supplies a
 * camera that TrackedEye turns with the head pose. Controllers are added after their parts and
 * wired field by field, so BuildCameraRig holds an awake batch open until a rig is complete.
 */
#include "app/templates/camera_rig_template.h"

#include "app/art/cursor_sprites.h"
#include "app/camera/gear_vr.h"
#include "app/camera/smartphone_vr.h"
#include "app/camera/vr_cursor.h"
#include "app/templates/template_objects.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "platform/vr/vr_layer.h"

namespace CameraSet {
namespace {

using TemplateObjects::Child;

// A black quad that starts with alpha 0, so it hides nothing until its material's colour is
// changed.
engine::GameObject* MakeFilter(engine::World& world, engine::GameObject* parent, engine::Vec3 at) {
    engine::GameObject* filter = Child(world, "CameraFilter", parent, at);
    auto* renderer = filter->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::Quad(4, 4);
    auto material = engine::Material::Create("Spherecast/Unlit");
    material->renderQueue = engine::Material::kQueueOverlay;
    material->setColor(engine::Color(0, 0, 0, 0));
    renderer->setMaterial(material);
    return filter;
}

// Returns the component rather than its object, because the controllers store the cursor itself.
// The type must be a component with a spriteList.
template <class Cursor>
Cursor* MakeCursor(engine::World& world, engine::GameObject* parent, engine::Vec3 at) {
    engine::GameObject* obj = Child(world, "Cursor", parent, at);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    auto material = engine::Material::Create("Sprites/Default");
    // One step past the filter's queue, so the two never share a place in the draw order.
    material->renderQueue = engine::Material::kQueueOverlay + 1;
    sprite->setMaterial(material);
    auto* cursor = obj->AddComponent<Cursor>();
    cursor->spriteList = MakeCursorSprites();
    return cursor;
}

engine::Camera* MakeCamera(engine::World& world, const char* name, engine::GameObject* parent) {
    engine::GameObject* obj = Child(world, name, parent);
    auto* camera = obj->AddComponent<engine::Camera>();
    camera->backgroundColor = engine::Color(0, 0, 0, 1);
    // Must stay below 0.3, the distance of the smartphone rig's filter, or the filter would be
    // clipped away.
    camera->nearClipPlane = 0.05f;
    return camera;
}

engine::GameObject* BuildSmartphone(engine::World& world) {
    engine::GameObject* root = world.CreateObject("CameraSet");
    engine::GameObject* rig = Child(world, "CameraRig", root);
    engine::GameObject* recenter = Child(world, "RecenterRig", rig);
    engine::Camera* camera = MakeCamera(world, "CenterEyeCamera", recenter);
    // A child of the camera, so it keeps covering the view however the head turns; the cursor at
    // distance 1 follows in the same way.
    engine::GameObject* filter = MakeFilter(world, &camera->gameObject(), engine::Vec3(0, 0, 0.3f));
    auto* cursor =
        MakeCursor<VRSmartphoneCursor>(world, &camera->gameObject(), engine::Vec3(0, 0, 1));
    engine::GameObject* board = Child(world, "BoardRig", rig);

    // The root is already populated here, but the fields are still unset: SmartphoneVR must not
    // wake before the assignments below are done.
    auto* vr = root->AddComponent<SmartphoneVR>();
    vr->cameraRig = rig;
    vr->cameraRecenterRig = recenter;
    vr->centerCamera = camera;
    vr->cameraFilter = filter;
    vr->cameraBoradRig = board;
    vr->cursor = cursor;
    return root;
}

engine::GameObject* BuildHeadMounted(engine::World& world) {
    engine::GameObject* root = world.CreateObject("CameraSet");
    // The display's own rig is missing on the desktop: the rig falls back to the TestCamera.
    engine::GameObject* displayRig = Child(world, "OVRCameraRig", root);
    displayRig->SetActive(false);
    engine::GameObject* board = Child(world, "BoardRig", root);
    // Offsets are relative to the board: the filter sits at -2.2 and the cursor at -1.5, which
    // leaves 0.7 between them.
    engine::GameObject* filter = MakeFilter(world, board, engine::Vec3(0, 0, -2.2f));
    auto* cursor = MakeCursor<VRCursor>(world, board, engine::Vec3(0, 0, -1.5f));

    auto* vr = root->AddComponent<GearVR>();
    vr->cameraRig = displayRig;
    vr->cameraFilter = filter;
    vr->cameraBoradRig = board;
    vr->cursor = cursor;
    return root;
}

engine::GameObject* BuildTestRig(engine::World& world) {
    engine::GameObject* root = world.CreateObject("TestCamera");
    engine::GameObject* space = Child(world, "TrackingSpace", root);
    // Named through GearVR's own constant, so a change of that name reaches both sides.
    engine::Camera* eye = MakeCamera(world, GearVR::kCenterEye, space);
    eye->gameObject().AddComponent<TrackedEye>();
    return root;
}

}  // namespace

void TrackedEye::Update() {
    // Overwrites the local rotation on each update, so a turn set on this object by other code
    // does not last; turn its parent instead. The position is left alone.
    transform().setLocalRotation(platform::HeadPose::rotation());
}

engine::GameObject* BuildSmartphoneRig(engine::World& world) {
    return BuildSmartphone(world);
}

engine::GameObject* BuildHeadMountedRig(engine::World& world) {
    return BuildHeadMounted(world);
}

engine::GameObject* BuildTestCamera(engine::World& world) {
    return BuildTestRig(world);
}

engine::GameObject* BuildCameraRig(engine::World& world, RigKind kind) {
    engine::World::AwakeBatch batch(world);
    // Any kind other than Smartphone builds the head-mounted rig, so a new RigKind needs its own
    // branch here.
    return kind == RigKind::Smartphone ? BuildSmartphone(world) : BuildHeadMounted(world);
}

}  // namespace CameraSet
