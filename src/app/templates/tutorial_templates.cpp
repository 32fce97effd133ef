/*
 * Builds the tutorial's object tree in code, either as elements on the 2D canvas or as quads and
 * 3D text standing around the camera's place. The scene template picks between them by the
 * component it finds on the camera rig. Each builder works in the same order: the root with its
 * controller, panel and view, then the visible parts, and last the hand wiring that gives the
 * panel its members and the view its buttons, pictures, player and clip names. Nothing is looked
 * up by name here, so a new part has to be added to that wiring as well.
 */
#include "app/templates/tutorial_templates.h"

#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/art/tutorial_art.h"
#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/camera/gear_vr.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/tutorial.h"
#include "app/templates/template_objects.h"
#include "app/templates/ui2d_builders.h"
#include "app/ui/panels/movie_surface.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/tutorial/tutorial.h"
#include "app/ui/tutorial/vr_tutorial.h"
#include "app/ui/tutorial/vr_tutorial_panel.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/video/media_player.h"

namespace Scene {
namespace {

using engine::Vec2;
using engine::Vec3;

// Clips numbers its files from 0 up to one below this, so a fifth page needs a fifth clip for both
// the touch and the VR variant.
constexpr int kPages = 4;

// The kind selects the set: "smp" gives Tutorial/tutorial_smp_0.mp4 to
// Tutorial/tutorial_smp_3.mp4.
std::vector<std::string> Clips(const char* kind) {
    std::vector<std::string> clips;
    for (int i = 0; i < kPages; ++i)
        clips.push_back(std::string("Tutorial/tutorial_") + kind + "_" + std::to_string(i) +
                        ".mp4");
    return clips;
}

// --- touch ---

constexpr Vec2 kButton{280, 100};
// Heights of the parts' centres from the middle of the canvas, up being positive. The clip, 454
// high, covers 377 down to -77, the caption box -160 to -270 and the buttons -370 to -470, so a
// change to one height or size has to be checked against its neighbours.
constexpr float kMovieY = 150;
constexpr float kTitleY = 420;
constexpr float kCaptionY = -215;
constexpr float kPagerY = -315;
constexpr float kButtonsY = -420;

// Hands back two things: the object as the result, for the panel's member list, and its Button
// through the reference, for the view.
engine::GameObject* TouchButton(engine::World& world, engine::GameObject* root, const char* name,
                                float x, std::shared_ptr<engine::Texture2D> picture,
                                engine::Button*& button) {
    engine::GameObject* obj = Art::Element(world, name, root, kButton, {x, kButtonsY});
    Art::AddImage(obj, std::move(picture));
    button = obj->AddComponent<engine::Button>();
    return obj;
}

}  // namespace

engine::GameObject* BuildTouchTutorial(engine::World& world) {
    engine::GameObject* root = world.CreateObject(SceneName::TutorialSMP);
    // The root gets its rectangle before any child is made, since the children are placed relative
    // to it.
    root->AddComponent<engine::RectTransform>()->StretchToParent();
    root->AddComponent<Tutorial>();
    auto* panel = root->AddComponent<UI::Panel>();
    auto* view = root->AddComponent<UI::Tutorial>();

    engine::GameObject* backdrop = Art::Stretched(world, "Backdrop", root);
    // Painted small at 16:9, the shape of the 1920 x 1080 layout, so stretching it over the canvas
    // does not distort it. It takes no raycasts, so touches are left to the buttons.
    Art::AddImage(backdrop, Art::NightBackdrop(512, 288))->raycastTarget = false;

    const Vec2 movie{UI::Tutorial::VideoWidth, UI::Tutorial::VideoHeight};
    engine::GameObject* movieObj = Art::Element(world, "MovieView", root, movie, {0, kMovieY});
    auto* movieView = movieObj->AddComponent<engine::RawImage>();
    movieView->raycastTarget = false;
    // The clip's view gets a material created just for it, so the mask value is set on this
    // picture alone.
    auto videoLook = engine::Material::Create(Services::ShaderNames::kVideoSphere);
    videoLook->SetFloat("_Mask", 1);
    movieView->material = videoLook;
    // A light edge around the clip, drawn over it and moving with it.
    const Vec2 frameSize = movie + Vec2(16, 16);
    // Adding 16 to each dimension leaves 8 units of frame on every side of the clip. The picture
    // is painted at half that size, 650 x 235 for a 1284 x 454 clip, with the corner radius taken
    // from the halved height so that it scales along. The fill is clear because the frame lies
    // over the clip.
    engine::GameObject* frame = Art::Element(world, "MovieFrame", movieObj, frameSize);
    Art::AddImage(frame, Art::RoundedRect(static_cast<int>(frameSize.x / 2),
                                          static_cast<int>(frameSize.y / 2),
                                          frameSize.y * 0.5f * Look::kCornerShare,
                                          engine::Color::clear, Look::kPanelEdge, 1.5f))
        ->raycastTarget = false;

    engine::GameObject* title = Art::Element(world, "LastTitle", root, {1200, 80}, {0, kTitleY});
    engine::Text* titleText =
        Art::AddLabel(title, "S P H E R E C A S T", Look::kTitleUnits, Look::Text);

    engine::GameObject* caption = Art::Element(world, "Text", root, {1284, 110}, {0, kCaptionY});
    engine::Text* text = Art::AddLabel(caption, "", Look::kBodyUnits, Look::Text);
    text->lineSpacing = 1.15f;

    engine::GameObject* dotObj = Art::Element(world, "Pager", root, {16, 16}, {0, kPagerY});
    // Just one dot object is built, in the middle of the pager's row and showing the "on" picture.
    // The view receives both pictures with it.
    auto onImage = engine::Sprite::Create(TutorialArt::Dot(32, true));
    auto offImage = engine::Sprite::Create(TutorialArt::Dot(32, false));
    engine::Image* dot = dotObj->AddComponent<engine::Image>();
    dot->sprite = onImage;
    dot->raycastTarget = false;

    // Filled in by TouchButton through its reference parameter. With centres at -175 and 175 and a
    // width of 280, the buttons' inner edges lie at -35 and 35, a gap of 70 units.
    engine::Button* skip = nullptr;
    engine::Button* next = nullptr;
    engine::GameObject* skipObj =
        TouchButton(world, root, "Skip", -175, TutorialArt::SkipButton(280, 100), skip);
    engine::GameObject* nextObj =
        TouchButton(world, root, "Next", 175, TutorialArt::NextButton(280, 100), next);

    engine::GameObject* playerObj = world.CreateObject("MoviePlayer", &root->transform());
    auto* player = playerObj->AddComponent<engine::MediaPlayer>();

    // The frame is listed in its own right although it is a child of the clip's object. The
    // player's object is left out, as it has nothing to show.
    panel->children = {backdrop, movieObj, frame, title, caption, dotObj, skipObj, nextObj};
    view->onImage = onImage;
    view->offImage = offImage;
    // Same size as the Skip and Next pictures, so it fits a button's rectangle without stretching.
    view->okImage = engine::Sprite::Create(TutorialArt::OkButton(280, 100));
    view->skip = skip;
    view->next = next;
    view->text = text;
    view->pager = dot;
    view->lastTitle = titleText;
    view->moviePlayer = player;
    view->movieView = movieView;
    view->movies = Clips("smp");
    // Both lists start out with the same four names.
    view->movieList = view->movies;
    return root;
}

namespace {

// --- VR ---

// Everything stands 2.5 m ahead, where Body text is 8.7 cm tall.
constexpr float kDistance = 2.5f;
constexpr float kMovieWidth = 1.6f;
// Keeps the 1284 x 454 shape of the touch clip: 1.6 m wide gives about 0.57 m of height.
constexpr float kMovieHeight = kMovieWidth * 454.0f / 1284.0f;
// Heights in metres from the eye. The clip spans about 0.50 to -0.06 and the buttons -0.545 to
// -0.695, both within the backing, which spans 0.53 to -0.77.
constexpr float kVrMovieY = 0.22f;
constexpr float kVrCaptionY = -0.2f;
constexpr float kVrPagerY = -0.43f;
constexpr float kVrButtonsY = -0.62f;
// 0.42 m at 2.5 m: almost 10 degrees wide; centres 0.6 m apart leave a 4-degree gap.
constexpr float kVrButtonW = 0.42f;
constexpr float kVrButtonH = 0.15f;
constexpr float kVrButtonX = 0.3f;

// Unlike TemplateObjects::PictureQuad, this accepts a null picture, leaving the main texture
// unset, and sets the material's _Alpha to 1. The clip's quad and the page dot are made without a
// picture.
engine::GameObject* Quad(engine::World& world, const char* name, engine::GameObject* parent,
                         Vec3 at, float w, float h, const char* shader,
                         std::shared_ptr<engine::Texture2D> picture) {
    engine::GameObject* o = TemplateObjects::Child(world, name, parent, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(w, h);
    auto m = engine::Material::Create(shader);
    m->renderQueue = engine::Material::kQueueTransparent;
    if (picture) m->setMainTexture(std::move(picture));
    m->SetFloat("_Alpha", 1);
    r->setMaterial(m);
    return o;
}

UI::VRButton* GazeButton(engine::World& world, const char* name, engine::GameObject* parent,
                         float x, std::shared_ptr<engine::Texture2D> picture) {
    engine::GameObject* o =
        Quad(world, name, parent, Vec3(x, kVrButtonsY, kDistance), kVrButtonW, kVrButtonH,
             Services::ShaderNames::kGazeButton, std::move(picture));
    // The collider gives the gaze something to hit. It has the quad's width and height, so the
    // target matches what is seen, and is 2 cm deep.
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = Vec3(kVrButtonW, kVrButtonH, 0.02f);
    return o->AddComponent<UI::VRButton>();
}

// Where the camera stands now: the view is built around it, facing the way the rig faces.
Vec3 CameraPoint() {
    // Each step may come up empty: with no app, no rig or no camera on the rig, the point is the
    // world's origin and the view can still be built.
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    auto* camera = rig ? rig->GetComponent<CameraSet::CameraBase>() : nullptr;
    return camera ? camera->position() : Vec3(0, 0, 0);
}

}  // namespace

engine::GameObject* BuildVRTutorial(engine::World& world) {
    engine::GameObject* root = world.CreateObject(SceneName::TutorialSMP);
    // With the root at the eye, a child's local z is its distance ahead and its y the height above
    // eye level. The point is read once, at build time.
    root->transform().setPosition(CameraPoint());
    root->AddComponent<Tutorial>();
    // The view before its panel: it hands the panel the page dots before the panel collects.
    auto* view = root->AddComponent<UI::VRTutorial>();
    auto* panel = root->AddComponent<UI::VRPanel>();

    // Stands 5 cm behind the other parts. The picture is 420 x 260 for 2.1 x 1.3 m, 200 pixels a
    // metre both ways, so its corners stay round.
    engine::GameObject* backing =
        Quad(world, "Backing", root, Vec3(0, -0.12f, kDistance + 0.05f), 2.1f, 1.3f,
             Services::ShaderNames::kUnlit,
             // Opaque, so the stage behind never shows through the text.
             Art::RoundedRect(420, 260, 260 * Look::kCornerShare, Look::kPanelFill.WithAlpha(1),
                              Look::kPanelEdge, 1.5f));

    engine::GameObject* movie =
        Quad(world, "Movie", root, Vec3(0, kVrMovieY, kDistance), kMovieWidth, kMovieHeight,
             Services::ShaderNames::kVideoSphere, nullptr);
    {
        // The material was created by Quad for this renderer, so these values touch no other quad.
        // The sorting order puts the clip above the backing, which shares its transparent queue
        // and keeps the default order.
        auto* r = movie->GetComponent<engine::MeshRenderer>();
        r->sharedMaterial()->SetFloat("_Mask", 1);
        r->sharedMaterial()->setColor(engine::Color(1, 1, 1, 1));
        r->sortingOrder = 1;
    }
    movie->AddComponent<UI::MovieSurface>();
    auto* surface = movie->AddComponent<UI::VRTutorialPanel>();
    surface->objects = {movie};

    engine::GameObject* caption = world.CreateObject("Text", &root->transform());
    // The text hangs from this point, so the 0.1 lifts it from the caption's centre to its top
    // line: y = -0.1, just under the clip's lower edge at about -0.06.
    caption->transform().setLocalPosition(Vec3(0, kVrCaptionY + 0.1f, kDistance));
    auto* text = caption->AddComponent<engine::TextMesh>();
    text->fontSize = Look::kMeshFontSize;
    text->characterSize = Look::CharacterSizeFor(Look::kBodyDeg, kDistance);
    // Hangs from its top line, so a third line grows downward, away from the clip.
    text->anchor = engine::TextAnchor::UpperCenter;
    text->alignment = engine::TextAlignment::Center;
    text->color = Look::Text;
    text->lineSpacing = 1.15f;
    // Gives the caption the same _Alpha value and render queue that Quad gives the other parts.
    auto textLook = engine::Material::Create(Services::ShaderNames::kUnlit);
    textLook->SetFloat("_Alpha", 1);
    textLook->renderQueue = engine::Material::kQueueTransparent;
    text->setMaterial(textLook);

    const float dotSize = 0.03f;
    engine::GameObject* dot = Quad(world, "Pager", root, Vec3(0, kVrPagerY, kDistance), dotSize,
                                   dotSize, Services::ShaderNames::kUnlit, nullptr);
    dot->GetComponent<engine::MeshRenderer>()->sortingOrder = 1;

    UI::VRButton* skip =
        GazeButton(world, "Skip", root, -kVrButtonX, TutorialArt::SkipButton(280, 100));
    UI::VRButton* next =
        GazeButton(world, "Next", root, kVrButtonX, TutorialArt::NextButton(280, 100));
    // Raised above the backing like the clip and the dot.
    for (UI::VRButton* b : {skip, next})
        b->gameObject().GetComponent<engine::MeshRenderer>()->sortingOrder = 1;

    engine::GameObject* playerObj = world.CreateObject("MoviePlayer", &root->transform());
    auto* player = playerObj->AddComponent<engine::MediaPlayer>();

    panel->children = {backing, movie, caption, dot, &skip->gameObject(), &next->gameObject()};
    // The VR view takes plain textures here, where the touch view takes sprites.
    view->onImage = TutorialArt::Dot(32, true);
    view->offImage = TutorialArt::Dot(32, false);
    view->okImage = TutorialArt::OkButton(280, 100);
    view->skip = skip;
    view->next = next;
    view->movie = surface;
    view->text = text;
    view->pager = dot;
    view->movieList = Clips("gearvr");
    view->moviePlayer = player;
    return root;
}

engine::GameObject* BuildTutorialScene(engine::World& world) {
    // The head-mounted display has no touch screen: it gets the gaze tutorial.
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    // A missing app or rig counts as not head-mounted, so the touch tutorial is the fallback.
    const bool headMounted = rig && rig->GetComponent<CameraSet::GearVR>();
    return headMounted ? BuildVRTutorial(world) : BuildTouchTutorial(world);
}

}  // namespace Scene
