/*
 * Builds the "MovieMenu" object tree and fills in the controller's references as the parts are
 * made. The root and its MovieMenu component come first, because VersionPanel writes the reset
 * button straight into the menu it is given. The movie list, the floor panel and the floating text
 * then go under the root, and the menu receives the list's and the floor panel's components.
 * Distances from the eye start from StageArt::kCameraPos, so the tree assumes the camera stands
 * there.
 */
#include "app/templates/movie_menu_template.h"

#include <string>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/movie_list_art.h"
#include "app/art/procedural_art.h"
#include "app/camera/gaze_buttons/reset_position_button.h"
#include "app/menu/movie_menu.h"
#include "app/templates/movie_list_templates.h"
#include "app/templates/stage_template.h"
#include "app/templates/template_objects.h"
#include "app/ui/dialogs/version_panel.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Scene {
namespace {

using engine::Vec3;

// The list was laid out around a viewer 6 m behind its origin; at 1.25 times its size that
// viewer's place is 7.5 m behind it, where the stage puts the camera.
constexpr float kListScale = 1.25f;
// On the floor in front of the viewer's feet: the version line and the reset-camera button.
constexpr float kVersionAhead = 1.1f;
// With kResetSize the disc reaches from 0.42 to 0.78 m ahead, short of the version line's centre
// at 1.1 m.
constexpr float kResetAhead = 0.6f;
constexpr float kResetSize = 0.36f;
// The floating text stands 2.5 m ahead of the eye.
constexpr float kFloatingDistance = 2.5f;

using TemplateObjects::Child;

engine::TextMesh* Text(engine::World& world, const char* name, engine::GameObject* parent, Vec3 at,
                       float degrees, float distance) {
    return TemplateObjects::CentredText(world, name, parent, at, degrees, distance);
}

// Each call makes its own material, so a change to one quad's material leaves the others alone. No
// collider is added here; a caller that wants a gaze target supplies one.
engine::MeshRenderer* Quad(engine::GameObject* o, float size,
                           std::shared_ptr<engine::Texture2D> picture) {
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(size, size);
    auto m = engine::Material::Create(Services::ShaderNames::kGazeButton);
    m->renderQueue = engine::Material::kQueueTransparent;
    m->setMainTexture(std::move(picture));
    r->setMaterial(m);
    return r;
}

// The version panel lies on the floor; ShowMenu puts its origin under the viewer. Its text and
// the reset button face up, read from the eye 1.7 m above.
engine::GameObject* VersionPanel(engine::World& world, engine::GameObject* root, MovieMenu& menu) {
    engine::GameObject* panelObj = Child(world, "VersionPanel", root);
    std::vector<engine::Ref<engine::GameObject>> members;
    const float eye = StageArt::kCameraPos.y;

    engine::TextMesh* version =
        Text(world, "VersionInfo", panelObj, Vec3(0, 0.01f, kVersionAhead), Look::kCaptionDeg,
             std::sqrt(eye * eye + kVersionAhead * kVersionAhead));
    version->gameObject().transform().setLocalEulerAngles({90, 0, 0});
    members.emplace_back(&version->gameObject());

    // Heights are stacked above the panel's origin: text at 1 cm, disc at 2 cm, arrow at 2.5 cm.
    // In one plane the disc and arrow would compete for the same depth.
    engine::GameObject* button =
        Child(world, "ResetCameraButton", panelObj, Vec3(0, 0.02f, kResetAhead));
    engine::GameObject* disc = Child(world, "Disc", button);
    disc->transform().setLocalEulerAngles({90, 0, 0});
    Quad(disc, kResetSize,
         Art::RoundedRect(128, 128, 64, Look::kButtonSecondary.WithAlpha(0.85f), Look::kPanelEdge,
                          4));
    members.emplace_back(disc);
    // Two objects split the rotation: the inner face is pitched flat, while the outer arrow
    // carries the turn about the upright axis. The button can then turn the arrow without tipping
    // it off the floor.
    engine::GameObject* arrow = Child(world, "Arrow", button, Vec3(0, 0.005f, 0));
    engine::GameObject* arrowFace = Child(world, "ArrowFace", arrow);
    arrowFace->transform().setLocalEulerAngles({90, 0, 0});
    Quad(arrowFace, kResetSize * 0.7f, Art::ReturnMark());
    members.emplace_back(arrowFace);
    arrow->transform().setLocalEulerAngles({0, UI::ResetPositionButton::DEFAULT_ANGLE, 0});
    auto* box = button->AddComponent<engine::BoxCollider>();
    // The button object itself is not pitched, so the box is thin in y and covers the disc in x
    // and z.
    box->size = Vec3(kResetSize, 0.04f, kResetSize);
    auto* reset = button->AddComponent<UI::ResetPositionButton>();
    reset->arrow = arrow;
    menu.resetCameraRotate = reset;

    auto* panel = panelObj->AddComponent<UI::VRPanel>();
    panel->children = members;
    auto* info = panelObj->AddComponent<UI::VersionPanel>();
    info->versionInfo = version;
    info->_panel = panel;
    return panelObj;
}

engine::GameObject* BuildMovieMenu(engine::World& world) {
    engine::GameObject* root = world.CreateObject("MovieMenu");
    auto* menu = root->AddComponent<MovieMenu>();

    engine::GameObject* list = BuildMovieList(world);
    list->transform().SetParent(&root->transform(), false);
    list->transform().setLocalScale(Vec3(kListScale));
    menu->movieList = list->GetComponent<UI::VRMovieList>();

    engine::GameObject* version = VersionPanel(world, root, *menu);
    menu->vrPanel.emplace_back(version->GetComponent<UI::VRPanel>());

    engine::GameObject* floating =
        Child(world, "FramelessText", root, StageArt::kCameraPos + Vec3(0, 0, kFloatingDistance));
    auto* frameless = floating->AddComponent<UI::VRFramelessText>();
    // The same constant places the text and gives its viewing distance; change one without the
    // other and its apparent size no longer matches.
    frameless->framelessText =
        Text(world, "Text", floating, Vec3(0), Look::kTitleDeg, kFloatingDistance);
    return root;
}

}  // namespace

engine::GameObject* BuildMovieMenuScene(engine::World& world) {
    return BuildMovieMenu(world);
}

}  // namespace Scene
