/*
 * Puts up a simple stage and keeps its sign in step with the current scene. Installing only stores
 * a hook; when that hook is called with a root object, it adds the manager component there. Awake
 * then builds the floor, backdrop, light pool and two empty text lines, and Update rewrites the
 * lines whenever the scene object changes.
 */
#include "app/templates/placeholder_stage.h"

#include <cstdint>

#include "app/core/app_services.h"
#include "app/core/scenes/scene_manager.h"
#include "app/templates/look.h"
#include "app/templates/procedural_art.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"

namespace UI {
namespace {

constexpr const char* UNLIT_SHADER = "Spherecast/Unlit";

engine::MeshRenderer* Surface(engine::World& world, const char* name, engine::GameObject* parent,
                              std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Texture2D> picture, engine::Vec3 at) {
    engine::GameObject* obj = world.CreateObject(name, &parent->transform());
    obj->transform().setLocalPosition(at);
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    // Each surface has its own material, so dimming the light pool leaves floor and backdrop as
    // they are.
    auto m = engine::Material::Create(UNLIT_SHADER);
    m->setMainTexture(std::move(picture));
    r->setMaterial(m);
    return r;
}

engine::TextMesh* Sign(engine::World& world, const char* name, engine::GameObject* parent,
                       engine::Vec3 at, float degrees, const engine::Color& colour) {
    engine::GameObject* obj = world.CreateObject(name, &parent->transform());
    obj->transform().setLocalPosition(at);
    auto* t = obj->AddComponent<engine::TextMesh>();
    t->fontSize = Look::MeshFontSize;
    // Measured from the eye, not the origin: the title at height 1.55 and 4 m ahead is about 4.003
    // m away. This holds because the stage object is left at the origin.
    const float distance =
        glm::length(at - engine::Vec3(0, PlaceholderStageManager::EYE_HEIGHT, 0));
    t->characterSize = Look::CharacterSizeFor(degrees, distance);
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->alignment = engine::TextAlignment::Center;
    t->color = colour;
    return t;
}

// What the sign says for a scene; null shows nothing.
const char* Title(const std::string& scene) {
    // A scene not listed here gets null and so a blank sign; a new scene needs its own line.
    if (scene == Scene::SceneName::SettingWizard) return "Setting wizard";
    if (scene == Scene::SceneName::MovieMenu) return "Movie menu";
    if (scene == Scene::SceneName::TutorialSMP) return "Tutorial";
    if (scene == Scene::SceneName::SettingMenu) return "Settings";
    return nullptr;
}

}  // namespace

void PlaceholderStageManager::Awake() {
    engine::World& w = world();
    engine::GameObject* stage = w.CreateObject("PlaceholderStage");
    // The stage is a separate top-level object, not a child of this component's object, so it
    // needs its own mark to outlive a scene change.
    stage->setSurviveSceneChange(true);
    const float d = SIGN_DISTANCE;
    // The backdrop stands far behind the sign; the floor's pool of light lies under it.
    Surface(w, "Backdrop", stage, engine::Mesh::Quad(90, 30), Art::ShowroomWall(256, 256),
            {0, 15, 24});
    // Centred on z -6 and 60 m deep, the floor reaches z 24, where the backdrop stands.
    Surface(w, "Floor", stage, engine::Mesh::Plane(90, 60, 1), Art::Solid(Look::Floor), {0, 0, -6});
    _pool =
        Surface(w, "LightPool", stage, engine::Mesh::Plane(9, 9, 1),
                Art::LightPool(256, Look::Spot, Look::Floor.WithAlpha(0)), {0, 0.01f, d + 0.5f});
    // The pool's alpha falls to 0 at its rim, so it has to blend over the floor 1 cm below.
    _pool->material()->renderQueue = engine::Material::kQueueTransparent;
    _title = Sign(w, "SceneTitle", stage, {0, 1.55f, d}, Look::TitleDeg, Look::Text);
    _caption = Sign(w, "SceneCaption", stage, {0, 1.18f, d}, Look::CaptionDeg, Look::TextSecondary);
    // loaded() tests this reference, so it is set last, once all parts exist.
    _stage = stage;
}

void PlaceholderStageManager::SetLight(bool light) {
    // Off means dimmed to 0.6, not dark. Without a pool, as before Awake, the call does nothing.
    if (engine::MeshRenderer* pool = _pool.get())
        pool->material()->SetFloat("_Alpha", light ? 1.0f : 0.6f);
}

void PlaceholderStageManager::Update() {
    const engine::GameObject* scene = Scene::SceneManager::current();
    const uint64_t serial = scene ? scene->serial() : 0;
    // Comparing serials notices a new scene object even when its name is the same. Serial 0 stands
    // for no scene and is also the starting value, so _shownAny is what lets the first pass
    // through.
    if (_shownAny && serial == _shownSerial) return;
    _shownAny = true;
    _shownSerial = serial;
    const char* title = scene ? Title(scene->name()) : nullptr;
    if (engine::TextMesh* t = _title.get()) t->text = title ? title : "";
    if (engine::TextMesh* c = _caption.get()) c->text = title ? "This view is on its way" : "";
}

void InstallPlaceholderStage() {
    auto& services = Services::AppServices::Get();
    // A hook already present is kept, which also makes a second call harmless.
    if (services.addStageManager) return;
    services.addStageManager = [](engine::GameObject& root) {
        root.AddComponent<PlaceholderStageManager>();
    };
}

}  // namespace UI
