#include "app/templates/player_templates.h"

#include <utility>

#include "app/art/app_shaders.h"
#include "app/art/curved_screen.h"
#include "app/art/player_art.h"
#include "app/player/movie_player.h"
#include "app/player/tallowby2018.h"
#include "app/templates/flat_screen_room.h"
#include "app/templates/template_objects.h"
#include "app/ui/panels/movie_surface.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/video/media_player.h"

namespace Scene {
namespace {

using engine::Vec3;

// The sphere is well beyond the menu (3 m) and the choice (4 m), so both stand in front of it.
constexpr float kSphereRadius = 20;
// Enough segments that straight lines in a 4K picture wave by less than a texel (0.65 at most),
// and no more: every triangle costs vertex work, clipping and binning in every view.
constexpr int kSphereSegments = 96;
constexpr int kSphereRings = 48;
// Menu and choice stand a little below eye height, where gaze rests most easily.
constexpr float kMenuDistance = 3;
constexpr float kMenuHeight = -0.3f;

using TemplateObjects::Child;

// A square picture on a quad with a box collider for the gaze.
engine::GameObject* Board(engine::World& world, const char* name, engine::GameObject* parent,
                          Vec3 at, float size, const char* shader,
                          std::shared_ptr<engine::Texture2D> picture) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(size, size);
    auto m = engine::Material::Create(shader);
    m->renderQueue = engine::Material::kQueueTransparent;
    m->setMainTexture(std::move(picture));
    r->setMaterial(m);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = Vec3(size, size, 0.02f);
    return o;
}

engine::GameObject* BuildPlayer(engine::World& world) {
    engine::GameObject* root = world.CreateObject("MoviePlayer");
    auto* player = root->AddComponent<MoviePlayer>();
    player->mediaPlayer = root->AddComponent<engine::MediaPlayer>();

    engine::GameObject* screen = Child(world, "Screen", root);
    auto* sphere = screen->AddComponent<engine::MeshRenderer>();
    sphere->mesh = engine::Mesh::Sphere(kSphereRadius, kSphereSegments, kSphereRings, true);
    auto video = engine::Material::Create(Services::ShaderNames::kVideoSphere);
    video->renderQueue = engine::Material::kQueueBackground;
    video->setColor(engine::Color(1, 1, 1, 1));
    video->SetFloat("_Mask", 1);
    sphere->setMaterial(video);
    screen->AddComponent<UI::MovieSurface>();
    player->screen = screen;
    player->curvedScreenMesh = &CurvedScreenMesh;
    AddFlatScreenRoom(world, screen, sphere);

    engine::GameObject* menu = Child(world, "MenuRig", root);
    player->menuRig = menu;
    // The pause mark: 0.5 m at 3 m is about 9.5 degrees of the view.
    engine::GameObject* label =
        Board(world, "LabelPause", menu, Vec3(0, kMenuHeight + 0.45f, kMenuDistance), 0.5f,
              Services::ShaderNames::kUnlit, Art::PauseMark());
    player->labelPause = label;
    // The two buttons: 0.6 m wide (11 degrees), 0.3 m apart (6 degrees).
    engine::GameObject* play =
        Board(world, "BtnPlay", menu, Vec3(-0.45f, kMenuHeight, kMenuDistance), 0.6f,
              Services::ShaderNames::kGazeButton, Art::PlayButton());
    player->btnPlay = play->AddComponent<UI::VRButton>();
    engine::GameObject* home =
        Board(world, "BtnHome", menu, Vec3(0.45f, kMenuHeight, kMenuDistance), 0.6f,
              Services::ShaderNames::kGazeButton, Art::HomeButton());
    player->btnHome = home->AddComponent<UI::VRButton>();
    return root;
}

engine::GameObject* ChoiceButton(engine::World& world, const char* name, engine::GameObject* parent,
                                 Vec3 at) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    auto m = engine::Material::Create("Sprites/Default");
    m->renderQueue = engine::Material::kQueueTransparent;
    sprite->setMaterial(m);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = Vec3(1.28f, 1.28f, 0.02f);
    return o;
}

engine::GameObject* BuildTallowby(engine::World& world) {
    engine::GameObject* root = world.CreateObject("Tallowby2018");
    auto* c = root->AddComponent<CustomMovie::Tallowby2018>();
    // 1.6 m either side at 4 m: the two pictures sit about 23 degrees left and right of ahead.
    engine::GameObject* left = ChoiceButton(world, "LeftButton", root, Vec3(-1.6f, kMenuHeight, 4));
    engine::GameObject* right =
        ChoiceButton(world, "RightButton", root, Vec3(1.6f, kMenuHeight, 4));
    c->_leftButton = left->AddComponent<UI::VRButton>();
    c->_rightButton = right->AddComponent<UI::VRButton>();
    c->_leftSprites = Art::ChoiceFrames(true, 4);
    c->_rightSprites = Art::ChoiceFrames(false, 4);
    c->_leftSelectedSprite = Art::ChoiceChosen(true);
    c->_rightSelectedSprite = Art::ChoiceChosen(false);
    return root;
}

}  // namespace

engine::GameObject* BuildPlayerScene(engine::World& world) {
    return BuildPlayer(world);
}

engine::GameObject* BuildTallowby2018(engine::World& world) {
    return BuildTallowby(world);
}

}  // namespace Scene
