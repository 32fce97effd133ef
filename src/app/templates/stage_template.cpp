/*
 * Builds the night showroom as a tree of objects under one root named "Stage": floor, turntable,
 * car, gates, lamps, lights, window, domes and buttons. BuildStage puts a Motif::Stage component
 * on the root first, and the section builders then fill its pointers and lists as they create
 * their objects, so that component is how other code reaches the parts. The motion of turntable
 * and car is written here as animator controllers, whose curves find their targets by object path;
 * the names given to objects and the paths in the clips must therefore agree. InstallStageManager
 * separately registers the hook that adds the stage manager and its picture-drawing step.
 */
#include "app/templates/stage_template.h"

#include <cmath>
#include <string>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/art/stage_art.h"
#include "app/art/stage_meshes.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_services.h"
#include "app/menu/stage.h"
#include "app/menu/stage_fan.h"
#include "app/menu/stage_manager.h"
#include "app/templates/stage_builder.h"
#include "app/templates/stage_car.h"
#include "app/ui/panels/table_text.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"

namespace StageArt {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vec3;
namespace Names = Services::ShaderNames;

constexpr float kPi = 3.14159265358979f;

// Headings are measured from +z towards +x on the level: heading 0 with radius 6 gives (0, y, 6)
// and heading 90 gives (6, y, 0). The same angle used as a yaw turns +z outwards along that
// heading.
Vec3 Heading(float degrees, float radius, float y = 0) {
    const float r = degrees * kPi / 180;
    return {std::sin(r) * radius, y, std::cos(r) * radius};
}

// Makes a new material on each call, so a caller that wants several renderers to change together
// must pass one result to them, as Lamps does with its two blooms. A null picture leaves the main
// texture unset, and an opaque material keeps the queue that Create gave it.
std::shared_ptr<Material> Unlit(std::shared_ptr<engine::Texture2D> picture, const Color& colour,
                                bool transparent) {
    auto m = Material::Create(Names::kUnlit);
    if (picture) m->setMainTexture(std::move(picture));
    m->setColor(colour);
    if (transparent) m->renderQueue = Material::kQueueTransparent;
    return m;
}

// Stores the clip in out and also returns it by reference, so a first curve can be chained on
// while the shared pointer stays in the caller's hands for AddState and further curves.
engine::AnimationClip& Clip(std::shared_ptr<engine::AnimationClip>& out, const char* name,
                            float seconds) {
    out = engine::AnimationClip::Create(name, seconds);
    return *out;
}

// Keyframes carry four components for vectors and colours alike; a vector fills the first three
// and leaves w at 0.
engine::Keyframe Key(float t, Vec3 v) {
    return {t, engine::Vec4(v, 0)};
}
engine::Keyframe KeyC(float t, const Color& c) {
    return {t, engine::Vec4(c.r, c.g, c.b, c.a)};
}

// The transition's from is left unset, unlike settle in CarAnimator, so it isn't tied to one
// source state. Allowing a transition to self lets the trigger start the state again while it is
// already playing.
void AnyState(engine::AnimatorController& ctrl, const std::string& trigger, const std::string& to) {
    engine::AnimatorTransition t;
    t.to = to;
    t.trigger = trigger;
    t.canTransitionToSelf = true;
    ctrl.AddTransition(t);
}

// The base: the turntable swings round as the stage opens and its rim light comes up.
void BaseAnimator(GameObject& base) {
    // "Turntable" and "RimLight" are paths relative to the animated object, so Base has to create
    // children with exactly these names directly under it.
    auto ctrl = engine::AnimatorController::Create();
    const Color rimOff(0.05f, 0.08f, 0.14f, 1), rimOn(0.45f, 0.7f, 1.0f, 1);
    std::shared_ptr<engine::AnimationClip> idle, open, restart;
    // Idle holds the pose Open starts from, the turntable at -90 degrees and the rim dark, so the
    // change to Open makes no jump.
    Clip(idle, "Idle", 1)
        .AddCurve("Turntable", engine::AnimProperty::LocalEulerAngles, {Key(0, {0, -90, 0})});
    idle->AddCurve("RimLight", engine::AnimProperty::MaterialColor, {KeyC(0, rimOff)},
                   "_EmissionColor");
    Clip(open, "Open", kOpenSeconds)
        .AddCurve("Turntable", engine::AnimProperty::LocalEulerAngles,
                  {Key(0, {0, -90, 0}), Key(kOpenSeconds, {0, 0, 0})});
    // The rim reaches its full colour at 60% of the opening, while the turntable goes on turning
    // until the end.
    open->AddCurve("RimLight", engine::AnimProperty::MaterialColor,
                   {KeyC(0, rimOff), KeyC(kOpenSeconds * 0.6f, rimOn)}, "_EmissionColor");
    // Restart holds Open's final values, which puts the base straight into its opened state
    // without playing the swing again.
    Clip(restart, "Restart", 0.1f)
        .AddCurve("Turntable", engine::AnimProperty::LocalEulerAngles, {Key(0, {0, 0, 0})});
    restart->AddCurve("RimLight", engine::AnimProperty::MaterialColor, {KeyC(0, rimOn)},
                      "_EmissionColor");
    ctrl->AddState("Idle", idle);
    ctrl->AddState("Open", open);
    ctrl->AddState("Restart", restart);
    AnyState(*ctrl, "StageOpen", "Open");
    AnyState(*ctrl, "Restart", "Restart");
    base.AddComponent<engine::Animator>()->setController(ctrl);
}

// The car: presented as the stage opens, turned to face shutter k and back, and put back in
// place (model at its start) on Restart.
void CarAnimator(GameObject& car) {
    auto ctrl = engine::AnimatorController::Create();
    const float restYaw = kCarRestYaw;
    std::shared_ptr<engine::AnimationClip> idle, open, restart;
    // The empty path addresses the animated object itself. Idle waits 90 degrees short of the rest
    // yaw, the angle Car also sets on the transform, and Open closes that gap.
    Clip(idle, "Idle", 1)
        .AddCurve("", engine::AnimProperty::LocalEulerAngles, {Key(0, {0, restYaw - 90, 0})});
    Clip(open, "Open", kOpenSeconds)
        .AddCurve("", engine::AnimProperty::LocalEulerAngles,
                  {Key(0, {0, restYaw - 90, 0}), Key(kOpenSeconds, {0, restYaw, 0})});
    Clip(restart, "Restart", 0.1f)
        .AddCurve("", engine::AnimProperty::LocalEulerAngles, {Key(0, {0, restYaw, 0})});
    // Moves the model back to its frame's origin after a drive. The path has to match the object
    // names created in Car.
    restart->AddCurve("CarFrame/CarModel", engine::AnimProperty::LocalPosition,
                      {Key(0, {0, 0, 0})});
    // Once back in place the car rests without holding the model, so a drive can move it.
    std::shared_ptr<engine::AnimationClip> rest;
    Clip(rest, "Rest", 1)
        .AddCurve("", engine::AnimProperty::LocalEulerAngles, {Key(0, {0, restYaw, 0})});
    ctrl->AddState("Idle", idle);
    ctrl->AddState("Open", open);
    ctrl->AddState("Restart", restart);
    ctrl->AddState("Rest", rest);
    // This is the one transition here without a trigger: it waits for Restart's exit time, so the
    // position curve gets to act on the model before Rest, which has no such curve, takes over.
    engine::AnimatorTransition settle;
    settle.from = "Restart";
    settle.to = "Rest";
    settle.hasExitTime = true;
    ctrl->AddTransition(settle);
    for (int k = 0; k < 3; ++k) {
        // Turn the short way round to face the shutter straight on.
        const float target = kShutterHeadings[k] + 360;
        // The added 360 decides the direction of the turn, because the curve runs between plain
        // degree values. With a rest yaw of 200 and a heading of 0, for instance, the target 360
        // means 160 degrees forwards, where 0 would mean 200 degrees backwards. State names count
        // from 1, so shutter 0 belongs to "Rotate01".
        const std::string n = std::to_string(k + 1);
        std::shared_ptr<engine::AnimationClip> turn, back;
        Clip(turn, ("Rotate0" + n).c_str(), kTurnSeconds)
            .AddCurve("", engine::AnimProperty::LocalEulerAngles,
                      {Key(0, {0, restYaw, 0}), Key(kTurnSeconds, {0, target, 0})});
        // The same two keys in reverse: the way back begins at the yaw where the turn ended,
        // including the added 360, so there is no spin in between.
        Clip(back, ("RotateRev0" + n).c_str(), kTurnSeconds)
            .AddCurve("", engine::AnimProperty::LocalEulerAngles,
                      {Key(0, {0, target, 0}), Key(kTurnSeconds, {0, restYaw, 0})});
        ctrl->AddState("Rotate0" + n, turn);
        ctrl->AddState("RotateRev0" + n, back);
    }
    AnyState(*ctrl, "StageOpen", "Open");
    AnyState(*ctrl, "Restart", "Restart");
    // Counts from 1 to 3 to match the names made above from k + 1. Trigger and state share one
    // name. No transition leads out of a Rotate state by itself, so the car keeps facing the
    // shutter until another trigger comes.
    for (int k = 1; k <= 3; ++k) {
        AnyState(*ctrl, "Rotate0" + std::to_string(k), "Rotate0" + std::to_string(k));
        AnyState(*ctrl, "RotateRev0" + std::to_string(k), "RotateRev0" + std::to_string(k));
    }
    car.AddComponent<engine::Animator>()->setController(ctrl);
}

// The floor takes the look's floor colour darkened, with blue reduced a little less than red and
// green. The pool of light lies at y 0.01, just above the floor at 0, so the two planes do not
// fight for the same depth; the planetarium glow in Domes goes above both at 0.02.
void Floor(StageBuilder& b, GameObject* root) {
    auto floor =
        Lit(engine::Color(Look::kFloor.r * 0.55f, Look::kFloor.g * 0.55f, Look::kFloor.b * 0.6f, 1),
            0.25f);
    floor->SetFloat("_Specular", 0.07f);
    floor->SetFloat("_Shininess", 24);
    b.Mesh("Floor", root, engine::Mesh::Plane(96, 96, 8), floor, {0, 0, 0});
    // The pool of light under the car.
    GameObject* pool = b.Mesh("FloorSpot", root, engine::Mesh::Plane(13, 13, 1),
                              Unlit(Art::LightPool(256, Look::kSpot, Look::kFloor.WithAlpha(0)),
                                    Color(1, 1, 1, 0.8f), true),
                              {0, 0.01f, 0});
    (void)pool;
}

// The radii step inwards from plinth (4.35) to rim light (4.04) to turntable (4.0), so the rim
// shows as a thin band standing 0.04 out from the turntable's side. The children must exist under
// their names for BaseAnimator's curves.
void Base(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    GameObject* base = b.Object("StageBase", root);
    auto plinth = Lit(Color(0.06f, 0.07f, 0.1f, 1), 0.6f);
    plinth->SetFloat("_Specular", 0.6f);
    b.Mesh("Plinth", base, Cylinder(4.35f, 0.1f, 96), plinth, {0, 0, 0});
    auto top = Lit(Color(0.34f, 0.36f, 0.41f, 1), 0.7f);
    top->setMainTexture(StagePictures().turntable);
    top->SetFloat("_Specular", 0.35f);
    top->SetFloat("_Shininess", 64);
    b.Mesh("Turntable", base, Cylinder(4.0f, 0.25f, 96), top, {0, 0, 0});
    auto rim = Lit(Color(0.1f, 0.12f, 0.16f, 1), 0.5f);
    rim->EnableKeyword("_EMISSION");
    rim->SetColor("_EmissionColor", Color(0.45f, 0.7f, 1.0f, 1));
    b.Mesh("RimLight", base, Cylinder(4.04f, 0.035f, 96), rim, {0, 0.16f, 0});
    BaseAnimator(*base);
    stage.stageBase = base;
}

void Car(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    // The height 0.25 is that of the turntable, and the coupe's wheels stand on y = 0 of its own
    // frame. The car hangs under the root and not under the turntable, so its turning comes from
    // its own animator alone.
    GameObject* car = b.Object("StageCar", root, {0, 0.25f, 0});
    car->transform().setLocalEulerAngles({0, kCarRestYaw - 90, 0});
    // The model travels along its parent's y axis, which points backwards along the car.
    GameObject* frame = b.Object("CarFrame", car);
    // The frame's -90 and the model's +90 about x cancel out, so the car stands upright while its
    // local position is measured in the tilted frame. A local position of (0, -3, 0) is therefore
    // 3 units towards the nose, and (0, 0, 0) is the place Restart returns it to.
    frame->transform().setLocalEulerAngles({-90, 0, 0});
    GameObject* model = b.Object("CarModel", frame);
    model->transform().setLocalEulerAngles({90, 0, 0});
    BuildCoupe(b, model);
    // A child of the model, so this point 6 units behind and 1.45 above the model's origin follows
    // the car through both turns and drives.
    GameObject* back = b.Object("CarBackViewPoint", model, {0, 1.45f, -6.0f});
    CarAnimator(*car);
    stage.stageCar = car;
    stage.stageCarModel = model;
    stage.carBackViewPoint = back;
}

// The "Signals" object carries just the component that lists the signals; the lamps themselves
// hang on their gates. Shutters and signals are appended in the order of kShutterHeadings, so one
// index k selects the heading, the shutter and the signal that belong together.
void Shutters(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    GameObject* row = b.Object("Signals", root);
    auto* signals = row->AddComponent<Motif::StageSignals>();
    auto frameMat = Lit(Color(0.08f, 0.09f, 0.11f, 1), 0.4f);
    frameMat->SetFloat("_Specular", 0.15f);
    auto strip = Lit(Color(0.05f, 0.06f, 0.08f, 1), 0.3f);
    strip->EnableKeyword("_EMISSION");
    strip->SetColor("_EmissionColor", Color(0.35f, 0.55f, 0.85f, 1));
    auto slats = SlatsMaterial();
    auto lampPicture = StagePictures().lamp;
    for (int k = 0; k < 3; ++k) {
        const float h = kShutterHeadings[k];
        const std::string n = std::to_string(k);
        // The gate faces the car: its front (+z of the shutter) points back at the centre.
        GameObject* gate = b.Object(("Gate" + n).c_str(), root, Heading(h, kShutterRadius));
        gate->transform().setLocalEulerAngles({0, h + 180, 0});
        // Boxes are placed by their centre: a post 4.9 high at y 2.45 stands on the floor. The
        // lintel, 0.7 high at 4.55, reaches from 4.2 to 4.9 and ends level with the posts, and its
        // width 5.1 is the 4.6 between post centres plus half a post on either side.
        for (float x : {-2.3f, 2.3f})
            b.Mesh("Post", gate, Box({0.5f, 4.9f, 0.6f}), frameMat, {x, 2.45f, 0});
        b.Mesh("Lintel", gate, Box({5.1f, 0.7f, 0.6f}), frameMat, {0, 4.55f, 0});
        b.Mesh("Strip", gate, Box({4.2f, 0.05f, 0.05f}), strip, {0, 4.22f, 0.31f});
        GameObject* shutterObj = b.Object(("Shutter" + n).c_str(), gate, {0, 0, -0.05f});
        // Each shutter gets its own copy of the slats material, so a change made to one shutter's
        // material leaves the other two as they are.
        shutterObj->AddComponent<engine::MeshRenderer>()->setMaterial(
            std::make_shared<Material>(*slats));
        stage.stageShutter.push_back(shutterObj->AddComponent<Motif::StageShutter>());
        // The signal over the gate, lit while the car drives through it.
        GameObject* lampObj = b.Mesh(("Lamp" + n).c_str(), gate, engine::Mesh::Quad(0.5f, 0.5f),
                                     Unlit(lampPicture, Color::white, false), {0, 4.55f, 0.31f});
        // Quads face -z, while the gate's front is +z, so the lamp is turned half round to be seen
        // from the car. At z 0.31 it lies just in front of the lintel, whose face is at 0.3.
        lampObj->transform().setLocalEulerAngles({0, 180, 0});
        auto* lampMat = lampObj->GetComponent<engine::MeshRenderer>()->material().get();
        // Half the picture's width is spread over the quad, so the lamp shows one half of the
        // picture at a time.
        lampMat->SetTextureScale("_MainTex", {0.5f, 1});
        auto* signal = lampObj->AddComponent<Motif::StageSignal>();
        signal->lamp = lampObj;
        signals->lamp.push_back(signal);
    }
    stage.signals = signals;
}

// Lamps on posts round the turntable; their glows are the stage's two bloom materials.
void Lamps(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    auto post = Lit(Color(0.12f, 0.13f, 0.16f, 1), 0.6f);
    post->SetFloat("_Specular", 0.6f);
    auto head = Lit(Color(0.2f, 0.2f, 0.2f, 1), 0.4f);
    head->EnableKeyword("_EMISSION");
    head->SetColor("_EmissionColor", Color(0.9f, 0.82f, 0.68f, 1));
    // One material per glow colour, shared by the three blooms of that colour, so a change to it
    // reaches them together.
    stage.lightBlooms1 = Unlit(StagePictures().warmGlow, Color::white, true);
    stage.lightBlooms2 = Unlit(StagePictures().coolGlow, Color::white, true);
    // The headings mirror each other left and right and leave the arc from -58 to 58 free. Warm
    // and cool alternate by index: -130, -58 and 95 are warm, -95, 58 and 130 cool, so both sides
    // of the stage get both colours.
    const float headings[6] = {-130, -95, -58, 58, 95, 130};
    for (int i = 0; i < 6; ++i) {
        GameObject* p = b.Object("LampPost", root, Heading(headings[i], 6.4f));
        b.Mesh("Pole", p, Cylinder(0.06f, 3.2f, 16), post, {0, 0, 0});
        b.Mesh("Foot", p, Cylinder(0.25f, 0.06f, 24), post, {0, 0, 0});
        b.Mesh("Head", p, Cylinder(0.16f, 0.22f, 24), head, {0, 3.2f, 0});
        GameObject* glow = b.Mesh("Bloom", p, engine::Mesh::Quad(2.4f, 2.4f),
                                  i % 2 ? stage.lightBlooms2 : stage.lightBlooms1, {0, 3.3f, 0});
        // The glow faces the viewer's place.
        glow->transform().setRotation(engine::Euler(0, 0, 0));
        // The renderers are sorted into two lists by the same even or odd rule as the materials,
        // so list 1 goes with lightBlooms1 and list 2 with lightBlooms2.
        auto* r = glow->GetComponent<engine::MeshRenderer>();
        (i % 2 ? stage.lightBloomRenderer2 : stage.lightBloomRenderer1).push_back(r);
    }
}

void Lights(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    struct LightSetup {
        engine::LightType type;
        Vec3 at;
        Vec3 euler;
        Color colour;
        float intensity;
        float range;
    };
    // The directional light shines by its angles, so its range is left at 0; the point lights
    // shine in all directions and leave their angles at zero. The order here is also the order in
    // stage.stageLights, with the directional light at index 0.
    const LightSetup specs[4] = {
        {engine::LightType::Directional,
         {0, 8, -4},
         {50, 20, 0},
         Color(0.75f, 0.82f, 1.0f, 1),
         0.3f,
         0},
        {engine::LightType::Point,
         {-4.5f, 5.0f, -3.5f},
         {},
         Color(1.0f, 0.95f, 0.88f, 1),
         1.4f,
         11},
        {engine::LightType::Point, {4.8f, 4.2f, -2.0f}, {}, Color(0.85f, 0.92f, 1.0f, 1), 1.1f, 10},
        {engine::LightType::Point, {0.5f, 5.5f, 6.0f}, {}, Color(0.7f, 0.8f, 1.0f, 1), 1.3f, 12},
    };
    int i = 0;
    for (const LightSetup& s : specs) {
        GameObject* o = b.Object(("StageLight" + std::to_string(i++)).c_str(), root, s.at);
        o->transform().setLocalEulerAngles(s.euler);
        auto* l = o->AddComponent<engine::Light>();
        l->type = s.type;
        l->color = s.colour;
        l->intensity = s.intensity;
        l->range = s.range;
        stage.stageLights.push_back(l);
    }
}

void RoomWindow(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    // The surface is almost black and the city picture is its emission map, so the view outside
    // glows by itself and hardly depends on the stage's lights.
    auto m = Lit(Color(0.02f, 0.02f, 0.03f, 1), 0.2f);
    m->SetTexture("_EmissionMap", StagePictures().city);
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", Color::white);
    // The window starts at y 0.6, the height of the sill panel below it. The sill sits slightly
    // nearer, at 31.9 against 32, and runs one degree further at both ends, which covers the
    // window's lower edge.
    GameObject* window =
        b.Mesh("RoomWindow", root, CurvedPanel(32, -62, 62, 5.5f, 48), m, {0, 0.6f, 0});
    stage.roomWindowRenderer = window->GetComponent<engine::MeshRenderer>();
    auto sill = Lit(Color(0.08f, 0.09f, 0.12f, 1), 0.5f);
    b.Mesh("Sill", root, CurvedPanel(31.9f, -63, 63, 0.6f, 48), sill, {0, 0, 0});
    // A fan in the wall over the middle gate.
    GameObject* vent = b.Object("Vent", root, Heading(0, kShutterRadius + 0.4f, 6.0f));
    // As with the gates, the half turn points the vent's +z at the centre of the stage, so a
    // larger z below means nearer to the viewer.
    vent->transform().setLocalEulerAngles({0, 180, 0});
    // Cylinders stand along y; -90 about x lays this one along z, reaching from 0.22 back to 0.02.
    // The fan at 0.26 thus turns in front of it.
    b.Mesh("Housing", vent, Cylinder(0.8f, 0.2f, 40), sill, {0, 0, 0.22f})
        ->transform()
        .setLocalEulerAngles({-90, 0, 0});
    GameObject* fan = b.Object("Fan", vent, {0, 0, 0.26f});
    fan->AddComponent<Motif::StageFan>();
    auto blade = Lit(Color(0.2f, 0.22f, 0.26f, 1), 0.6f);
    blade->SetFloat("_Specular", 0.5f);
    // Seven broad blades round a hub, so it reads as a fan even when it stands still.
    for (int i = 0; i < 7; ++i) {
        // Each arm sits at the hub and carries its share of the circle, 360 / 7 or about 51.4
        // degrees per step, so the blades can have one common offset and tilt. The blade's 25
        // degrees about y give it pitch, and the -12 about z lean it sideways.
        GameObject* arm = b.Object("Arm", fan);
        arm->transform().setLocalEulerAngles({0, 0, 360.0f / 7 * i});
        GameObject* bl = b.Mesh("Blade", arm, Box({0.3f, 0.56f, 0.02f}), blade, {0.05f, 0.36f, 0});
        bl->transform().setLocalEulerAngles({0, 25, -12});
    }
    b.Mesh("Hub", fan, Cylinder(0.12f, 0.08f, 20), sill, {0, 0, 0})
        ->transform()
        .setLocalEulerAngles({-90, 0, 0});
}

void Domes(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    GameObject* domeObj = b.Object("StageDome", root);
    auto sky = Material::Create(Names::kDome);
    sky->setMainTexture(StagePictures().domeSky);
    sky->renderQueue = Motif::StageDome::kSkyQueue;
    GameObject* shell = b.Mesh("DomeShell", domeObj, DomeInside(45), sky, {0, 0, 0});
    auto* dome = domeObj->AddComponent<Motif::StageDome>();
    dome->children.push_back(shell);
    stage.stageDome = dome;

    GameObject* planetaObj = b.Object("StagePlanetaDome", root);
    auto stars = Material::Create(Names::kDome);
    stars->setMainTexture(StagePictures().starSky);
    stars->renderQueue = Motif::StageDome::kSkyQueue;
    GameObject* starShell =
        b.Mesh("StarShell", planetaObj, DomeInside(48, 96, 32), stars, {0, 0, 0});
    // The twinkle layer has a radius of 47.5, just inside the star shell at 48, so it lies in
    // front of it.
    auto twinkle = Material::Create(Names::kDome);
    twinkle->setMainTexture(StagePictures().twinkle);
    twinkle->renderQueue = Material::kQueueBackground + 10;
    GameObject* twinkleObj =
        b.Mesh("Twinkle", planetaObj, DomeInside(47.5f, 96, 32), twinkle, {0, 0, 0});
    // Two components with similar names: StagePlanetaDome sits on the twinkle layer, whereas
    // stage.stagePlanetaDome below points to the StageDome on the parent, whose children are the
    // two shells.
    twinkleObj->AddComponent<Motif::StagePlanetaDome>();
    auto* planeta = planetaObj->AddComponent<Motif::StageDome>();
    planeta->children.push_back(starShell);
    planeta->children.push_back(twinkleObj);
    stage.stagePlanetaDome = planeta;

    // The bright stars' glows, shown only in planetarium mode.
    stage.homeStarBloom = Unlit(StagePictures().starGlow, Color::white, true);
    // These places lie about 40 to 44 units from the centre, inside the shells: (22, 24, 30), the
    // farthest, is at 44.3. Keep new stars under 47.5, or the shells would stand in front of them.
    const Vec3 bright[4] = {{-14, 30, 22}, {10, 34, 18}, {22, 24, 30}, {-24, 22, 26}};
    for (const Vec3& at : bright) {
        GameObject* g =
            b.Mesh("HomeStar", planetaObj, engine::Mesh::Quad(2.2f, 2.2f), stage.homeStarBloom, at);
        // Looking along its own position turns the quad's +z outwards, so its visible side faces
        // the stage's centre. The stars are not among planeta's children; the stage reaches them
        // through homeStarBloomRender.
        g->transform().setLocalRotation(LookRotation(at, {0, 1, 0}));
        stage.homeStarBloomRender.push_back(g->GetComponent<engine::MeshRenderer>());
    }

    // A cool glow round the turntable in planetarium mode.
    auto bloom = Unlit(StagePictures().planetaGlow, Color::white, true);
    // The glow starts at zero alpha, so it has to be raised before it shows.
    bloom->SetFloat("_Alpha", 0);
    GameObject* planetaBloom =
        b.Mesh("PlanetaBloom", root, engine::Mesh::Plane(14, 14, 1), bloom, {0, 0.02f, 0});
    stage.stagePlanetaBloom = planetaBloom;

    // Shooting stars, high over the stage; each star's parent moves it.
    GameObject* starsObj = b.Object("ShootingStars", root, {0, 24, 12});
    auto* shooting = starsObj->AddComponent<Motif::ShootingStars>();
    auto streak = StagePictures().streak;
    for (int i = 0; i < 6; ++i) {
        GameObject* mover = b.Object("Mover", starsObj);
        // The star sits 20 units along x from its mover, so turning the mover sweeps it through a
        // wide arc. Each star has its own material, starting at alpha 0, and can be faded apart
        // from the others.
        GameObject* star = b.Mesh("Star", mover, engine::Mesh::Quad(5, 0.16f),
                                  Unlit(streak, Color(1, 1, 1, 0), true), {20, 0, 0});
        // Seen from below.
        star->transform().setLocalEulerAngles({-90, 0, 0});
        shooting->stars.push_back(star);
    }
    stage.shootingStars = shooting;
}

// The stage buttons and labels, low in front of the camera's place, turned to face the eye.
void Buttons(StageBuilder& b, Motif::Stage& stage, GameObject* root) {
    GameObject* menuObj = b.Object("StageMenu", root);
    auto* menu = menuObj->AddComponent<Motif::StageMenu>();
    // The row 20 degrees below the eye and the labels under it, so both stay inside a
    // 60-degree view looking straight ahead (the labels end about 27 degrees down).
    const float distance = 2.4f, drop = 0.85f, size = 0.42f, labelDrop = drop + 0.29f;
    struct ButtonSetup {
        const char* name;
        Icon icon;
        float x;
        const char* label;
    };
    const ButtonSetup specs[3] = {{"BtnSetting", Icon::Setting, -1.0f, "Settings"},
                                  {"BtnPlaneta", Icon::Planeta, 0, "Night sky"},
                                  {"BtnTutorial", Icon::Tutorial, 1.0f, "Tutorial"}};
    for (const ButtonSetup& s : specs) {
        // Places are worked out from the camera's position. The middle button is about 2.55 units
        // from the eye and the outer two about 2.74, as they also lie 1 unit to the side.
        const Vec3 at = kCameraPos + Vec3(s.x, -drop, distance);
        GameObject* o = b.Object(s.name, menuObj, at);
        const Vec3 toEye = kCameraPos - at;
        // LookRotation points +z along the given direction, and quads and text face -z. The
        // direction away from the eye is therefore the one that turns the front towards it.
        o->transform().setLocalRotation(LookRotation(-toEye, {0, 1, 0}));
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Quad(size, size);
        auto m = Material::Create(Names::kGazeButton);
        m->setMainTexture(s.icon == Icon::Setting   ? StagePictures().iconSetting
                          : s.icon == Icon::Planeta ? StagePictures().iconPlaneta
                                                    : StagePictures().iconTutorial);
        m->renderQueue = Material::kQueueTransparent;
        r->setMaterial(m);
        // The collider covers the quad's full area but is just 0.02 deep. The menu keeps these
        // colliders, not the button objects, so a button without one would leave its entry unset.
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = Vec3(size, size, 0.02f);
        o->AddComponent<UI::VRButton>();
        if (s.icon == Icon::Setting) menu->objectSetting = box;
        if (s.icon == Icon::Planeta) menu->objectPlaneta = box;
        if (s.icon == Icon::Tutorial) menu->objectTutorial = box;
    }
    stage.stageMenu = menu;

    // Builds a label as a panel with the text as its child, and registers that child with the
    // panel. The entry is the row in the "stage_labels" table, which is ordered differently from
    // the buttons: Settings 0, Tutorial 1, Night sky 2, Reset view 3.
    auto label = [&](const char* name, const char* text, int entry, Vec3 at) {
        GameObject* panelObj = b.Object(name, menuObj, at);
        const Vec3 toEye = kCameraPos - at;
        panelObj->transform().setLocalRotation(LookRotation(-toEye, {0, 1, 0}));
        GameObject* t = b.Object("Text", panelObj);
        auto* mesh = t->AddComponent<engine::TextMesh>();
        mesh->text = text;
        mesh->fontSize = Look::kMeshFontSize;
        // The size is worked out from the distance to the eye, so captions look equally large
        // wherever they stand: the middle label is about 2.66 units away, the outer ones about
        // 2.84.
        mesh->characterSize = Look::CharacterSizeFor(Look::kCaptionDeg, glm::length(toEye));
        mesh->anchor = engine::TextAnchor::MiddleCenter;
        mesh->alignment = engine::TextAlignment::Center;
        mesh->color = Look::Text;
        // The stage lives across scenes: its words follow a language chosen later.
        UI::FromTable(*t, "stage_labels", entry);
        auto* panel = panelObj->AddComponent<UI::VRPanel>();
        panel->children.push_back(t);
        return panel;
    };
    stage.labelSetting = label("LabelSetting", specs[0].label, 0,
                               kCameraPos + Vec3(specs[0].x, -labelDrop, distance));
    stage.labelPlaneta = label("LabelPlaneta", specs[1].label, 2,
                               kCameraPos + Vec3(specs[1].x, -labelDrop, distance));
    stage.labelTutorial = label("LabelTutorial", specs[2].label, 1,
                                kCameraPos + Vec3(specs[2].x, -labelDrop, distance));
    // The reset-camera button lies on the floor 0.6 m ahead of the viewer's feet: its label
    // stands beside it, a little above the floor, and faces the eye.
    stage.labelResetRotate = label("LabelResetRotate", "Reset view", 3,
                                   Vec3(kCameraPos.x + 0.5f, 0.3f, kCameraPos.z + 0.6f));
}

// The Stage component has to exist before the sections run, since they write into it. The ambient
// light is a global render setting, so building the stage changes it for whatever else is drawn.
// StageCameraPos and the buttons use the same kCameraPos and move together when that constant
// changes.
GameObject* BuildStage(engine::World& world) {
    StageBuilder b(world);
    // The showroom at night: little light in the air, the stage's lamps carry the scene.
    engine::RenderSettings::setAmbientLight(Color(0.24f, 0.24f, 0.24f, 1));
    GameObject* root = world.CreateObject("Stage");
    auto* stage = root->AddComponent<Motif::Stage>();
    Floor(b, root);
    Base(b, *stage, root);
    Car(b, *stage, root);
    Shutters(b, *stage, root);
    Lamps(b, *stage, root);
    Lights(b, *stage, root);
    RoomWindow(b, *stage, root);
    Domes(b, *stage, root);
    Buttons(b, *stage, root);
    stage->stageCameraPos = b.Object("StageCameraPos", root, kCameraPos);
    return root;
}

}  // namespace

// The entry point for other source files, as BuildStage is local to this one.
engine::GameObject* BuildStageSet(engine::World& world) {
    return BuildStage(world);
}

// Can be called repeatedly: once a hook is set, later calls return without touching it.
void InstallStageManager() {
    auto& services = Services::AppServices::Get();
    // A hook installed already (a test's stand-in) is kept.
    if (services.addStageManager) return;
    // The hook captures nothing, so it can outlive this call. The prepare function passes on the
    // result of each drawing step, which is how its caller learns the state of the drawing.
    services.addStageManager = [](GameObject& root) {
        // The pictures are drawn one a frame before the stage is built, so no frame of the
        // start-up stalls for long.
        root.AddComponent<Motif::StageManager>()->prepare = [] { return DrawStagePicturesStep(); };
    };
}

}  // namespace StageArt
