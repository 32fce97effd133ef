/*
 * Builds the settings scene as a flat canvas tree or as a VR tree in front of the eye. Both follow
 * one path: shared Choices builders make each page's title, caption and buttons, then this code
 * adds the component that gives the page its behaviour, and last the view receives the pages in
 * panels and the common parts in children. The touch tree also has lens and delete pages. The
 * delete page's thumbnails are built separately, one per call, without a parent.
 */
#include "app/templates/settings_templates.h"

#include <string>
#include <tuple>
#include <vector>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/art/settings_art.h"
#include "app/art/wizard_art.h"
#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/setting_menu.h"
#include "app/settings/config.h"
#include "app/templates/template_objects.h"
#include "app/templates/ui2d_builders.h"
#include "app/templates/wizard_choices.h"
#include "app/templates/wizard_templates.h"
#include "app/ui/delete/delete_hint.h"
#include "app/ui/delete/setting_panel_delete.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/table_text.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/setting_menu/setting_menu.h"
#include "app/ui/setting_menu/setting_menu_page.h"
#include "app/ui/setting_menu/vr_setting_menu.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/settings/setting_panel_companions.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {
namespace {

using engine::Vec2;
using engine::Vec3;

// --- touch ---------------------------------------------------------------------------------

using Choices::ChoiceButtonSpec;
using Choices::ChoiceLayout;

// The ids 1 to 4 run in the same order as the pages that follow the menu in the view's panels.
const std::vector<ChoiceButtonSpec> kEntries{
    {"MenuLanguage", "Language", {"settings_menu", 1}},
    {"MenuRegion", "Region", {"settings_menu", 2}},
    {"MenuLens", "Viewer lens", {"settings_menu", 3}},
    {"MenuDelete", "Delete stored movies", {"settings_menu", 4}}};
// The VR tree builds no lens or delete page, so its first page offers just these two. An entry
// added here needs a page in BuildVR.
const std::vector<ChoiceButtonSpec> kVREntries{{"MenuLanguage", "Language", {"settings_menu", 1}},
                                               {"MenuRegion", "Region", {"settings_menu", 2}}};
// The first id of each of these is the one its menu entry carries, so an entry and the page it
// opens draw on the same table text.
const Choices::StepTexts kMenuTexts{{"settings_menu", 0}, {}};
const Choices::StepTexts kLanguageTexts{{"settings_menu", 1}, {}};
const Choices::StepTexts kRegionTexts{{"settings_menu", 2}, {"wizard_region", 1}};
const Choices::StepTexts kLensTexts{{"settings_menu", 3}, {"wizard_lens", 1}};

constexpr float kPictureY = 30;
constexpr float kLowButtonsY = -250;
constexpr Vec2 kThumbSize{308, 174};
constexpr float kRowY = 20;
// The page button pictures are drawn at 150 by 84 to match.
constexpr Vec2 kPageButtonSize{150, 84};
constexpr float kPageButtonsY = -200;
constexpr float kMessageY = -320;

// What the view reads of the first page: the page its pressed entry opens.
class TouchMenuResult : public engine::Component, public ISettingMenuResult {
  public:
    // Looks up the panel at each call, so it has to sit on the same object as SettingPanelMenu.
    // Without that panel the answer is Menu, the first page itself.
    SettingMenuPanelType result() const override {
        auto* menu = gameObject().GetComponent<SettingPanelMenu>();
        return menu ? menu->result() : SettingMenuPanelType::Menu;
    }
};
// The same adapter for the VR page: it differs in the panel class it looks for, and both let a
// view read the result through ISettingMenuResult.
class VRMenuResult : public engine::Component, public ISettingMenuResult {
  public:
    SettingMenuPanelType result() const override {
        auto* menu = gameObject().GetComponent<VRSettingPanelMenu>();
        return menu ? menu->result() : SettingMenuPanelType::Menu;
    }
};

// One thumbnail of the delete page, standing at the row's first place: six thumbnails with their
// margins across 1992 units, the first at the row's left end. The page gives it its picture and
// frame colour and moves it along the row.
engine::GameObject* BuildThumbnail(engine::World& world) {
    // The centre of the first of six places. With 1992 units a place is 332 wide, so this is -996
    // + 166 = -830, and pictures 308 wide stand 24 apart.
    const float firstX =
        -SettingPanelDelete::kPageWidth * 0.5f + SettingPanelDelete::kButtonStep * 0.5f;
    // Made without a parent; the caller puts it in the row.
    engine::GameObject* thumb = Art::Element(world, "Thumb", nullptr, kThumbSize);
    thumb->transform().setLocalPosition({firstX, 0, 0});
    auto* raw = thumb->AddComponent<engine::RawImage>();
    // A material for each thumbnail, since the frame colour is set per thumbnail; a shared one
    // would recolour the whole row.
    auto material = engine::Material::Create(Services::ShaderNames::kThumbnail);
    material->SetFloat("_FrameWidth", 0.03f);
    raw->material = material;
    thumb->AddComponent<engine::Button>();
    return thumb;
}

void BuildDeletePage(engine::World& world, engine::GameObject* page) {
    auto* del = page->AddComponent<SettingPanelDelete>();
    engine::GameObject* row =
        Art::Element(world, "Buttons", page, {1992, kThumbSize.y}, {0, kRowY});
    del->buttons = row;
    // Six thumbnails with their margins are 1992 units: a little smaller, the row fits the layout.
    // The page change moves the row by one page of its own units, so the scale carries over.
    row->transform().setLocalScale({0.92f, 0.92f, 1});
    del->buttonShader = Services::ShaderNames::kThumbnail;
    del->missingThumb = Art::MissingThumbnail(308, 174);

    // The sign sets both the side and the picture's direction. Centres at -100 and 100 with a
    // width of 150 leave 50 units between the buttons.
    auto pageButton = [&](const char* name, int direction) {
        engine::GameObject* obj =
            Art::Element(world, name, page, kPageButtonSize, {direction * 100.0f, kPageButtonsY});
        Art::AddImage(obj, Art::PageButton(150, 84, direction));
        return obj->AddComponent<engine::Button>();
    };
    del->btnPrev = pageButton("BtnPrev", -1);
    del->btnNext = pageButton("BtnNext", +1);
    engine::GameObject* msg =
        Art::Element(world, "DeleteMessage", page, {1200, 60}, {0, kMessageY});
    del->deleteMsg = Art::AddLabel(msg, "", Look::kBodyUnits, Look::Text);
}

engine::GameObject* BuildTouch(engine::World& world) {
    // The view sits on the scene's root: the root goes under the canvas and still goes with the
    // scene when the scene is left.
    engine::GameObject* root = world.CreateObject(Scene::SceneName::SettingMenu);
    root->AddComponent<engine::RectTransform>()->StretchToParent();
    root->AddComponent<Scene::SettingMenu>();

    engine::GameObject* backdrop = Art::Stretched(world, "Backdrop", root);
    // The backdrop fills the root, so as a raycast target it could take taps meant for nothing
    // else on the page.
    Art::AddImage(backdrop, Art::NightBackdrop(480, 270))->raycastTarget = false;
    engine::GameObject* mark = Art::Element(world, "Wordmark", root, {900, 50}, {0, 470});
    Art::AddLabel(mark, "S E T T I N G S", Look::kCaptionUnits, Look::kTextSecondary);
    UI::FromTable(*mark, "settings_menu", 5);

    // Sets just the centre; button size and gap keep ChoiceLayout's defaults, which are in canvas
    // units.
    ChoiceLayout grid;
    grid.centre = {0, -20};
    Choices::TouchStep menu = Choices::BuildTouchStep(world, root, "PanelMenu", "Settings", "",
                                                      kEntries, grid, kMenuTexts);
    // Both components go on the page object because TouchMenuResult looks for SettingPanelMenu
    // beside itself.
    menu.object->AddComponent<SettingPanelMenu>();
    menu.object->AddComponent<TouchMenuResult>();

    Choices::TouchStep language =
        Choices::BuildTouchStep(world, root, "PanelLanguage", "Language", Choices::kLanguageCaption,
                                Choices::LanguageButtons(), grid, kLanguageTexts);
    language.object->AddComponent<SettingPanelLanguage>();

    ChoiceLayout low;
    low.centre = {0, kLowButtonsY};
    Choices::TouchStep region = Choices::BuildTouchStep(
        world, root, "PanelRegion", "Region", "The catalogue and its news follow your region",
        Choices::RegionButtons(), low, kRegionTexts);
    auto* regionCompanion = region.object->AddComponent<SettingPanelRegion>();
    // Half of one button width plus one gap, so the two pictures stand one button pitch apart,
    // either side of the middle. The lens icons below reuse it.
    const float x = (low.buttonSize.x + low.gap.x) * 0.5f;
    for (auto [name, lit, at] : {std::tuple{"MapNorthAmerica", Art::MapRegion::NorthAmerica, -x},
                                 std::tuple{"MapOther", Art::MapRegion::Other, x}}) {
        engine::GameObject* map = Choices::AddTouchPicture(
            world, region, name, {at, kPictureY}, {440, 250}, Art::RegionMap(440, 250, lit), false);
        // The maps are stored in loop order, North America first and the other region second.
        regionCompanion->maps.emplace_back(map->GetComponent<engine::Image>());
    }

    Choices::TouchStep lens = Choices::BuildTouchStep(
        world, root, "PanelLens", "Viewer lens", "One lens for both eyes, or a lens for each eye",
        Choices::LensButtons(), low, kLensTexts);
    lens.object->AddComponent<SettingPanelLens>();
    Choices::AddTouchPicture(world, lens, "IconSingleLens", {-x, kPictureY}, {360, 240},
                             Art::ViewerIcon(360, 240, 1));
    Choices::AddTouchPicture(world, lens, "IconMultiLens", {x, kPictureY}, {360, 240},
                             Art::ViewerIcon(360, 240, 2));

    // No choice buttons are passed: the shared builder supplies the page's title and caption, and
    // BuildDeletePage adds the rest.
    Choices::TouchStep del = Choices::BuildTouchStep(world, root, "PanelDelete", "Stored movies",
                                                     "Click a movie to delete it from this device",
                                                     {}, grid, {{"delete_page", 0}, {}});
    BuildDeletePage(world, del.object);
    // Relies on the step builder naming its caption object "Caption"; if that name changes, the
    // page is still built but gets no DeleteHint.
    if (engine::GameObject* caption = del.object->FindChild("Caption")) {
        auto* hint = caption->AddComponent<DeleteHint>();
        // BuildDeletePage must have run by now, as it adds the component fetched here.
        hint->page = del.object->GetComponent<SettingPanelDelete>();
        hint->id = "delete_page";
        hint->hintIndex = 1;
        hint->emptyIndex = 2;
    }

    // A new page has to be added to this list as well as to the view's panels below.
    for (auto* page : {menu.object, language.object, region.object, lens.object, del.object})
        page->AddComponent<ChoicePage<SettingPanelBase>>();

    // Spans x -860 to -660 and y -485 to -375, which in a 1920 x 1080 layout leaves 100 units to
    // the left edge and 55 to the bottom.
    engine::GameObject* backObj = Art::Element(world, "BtnBack", root, {200, 110}, {-760, -430});
    Art::AddImage(backObj, Art::BackButton(200, 110));
    // Inside this namespace the plain name means UI::SettingMenu, the view. It is a different
    // class from the Scene::SettingMenu added to the same root above.
    auto* view = root->AddComponent<SettingMenu>();
    view->btnBack = backObj->AddComponent<engine::Button>();
    view->children = {backdrop, mark, backObj};
    view->panels = {menu.object, language.object, region.object, lens.object, del.object};
    return root;
}

// --- VR --------------------------------------------------------------------------------------

constexpr float kVrDistance = 2.5f;   // of the pages from the eye
constexpr float kVrEyeDrop = -0.15f;  // a little below eye height, where gaze rests

// Each step of the lookup may be missing: the application object, its camera rig or the rig's
// camera component. Any gap gives a standing eye height of 1.7 m above the origin.
Vec3 EyePosition() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    auto* camera = rig ? rig->GetComponent<CameraSet::CameraBase>() : nullptr;
    return camera ? camera->position() : Vec3(0, 1.7f, 0);
}

engine::GameObject* BuildVR(engine::World& world) {
    engine::GameObject* root = world.CreateObject(Scene::SceneName::SettingMenu);
    root->AddComponent<Scene::SettingMenu>();
    engine::GameObject* viewObj = world.CreateObject("VRSettingMenuView", &root->transform());
    // The root has no parent or offset, so this local position is also the world position. The eye
    // is read once, while building; the view does not follow later movement.
    viewObj->transform().setLocalPosition(EyePosition() + Vec3(0, kVrEyeDrop, 0));

    // At 3.4 m it stands behind the pages at 2.5 m and the wordmark at 2.7 m. A width of 7.2 m
    // there fills about 93 degrees of the view.
    engine::GameObject* backdrop =
        TemplateObjects::PictureQuad(world, viewObj, "Backdrop", {0, 0.1f, 3.4f}, {7.2f, 4.2f},
                                     Services::ShaderNames::kUnlit, Art::NightBackdrop(512, 300));
    // Set 0.2 m behind the pages. The position and the viewing distance use the same sum and must
    // change together.
    engine::GameObject* mark = Choices::AddVRText(world, viewObj, "Wordmark", "S E T T I N G S",
                                                  {0, 0.8f, kVrDistance + 0.2f}, Look::kCaptionDeg,
                                                  kVrDistance + 0.2f, Look::kTextSecondary);
    FromTable(*mark, "settings_menu", 5);

    ChoiceLayout grid;  // metres: 0.9 x 0.26 buttons (about 20 x 6 degrees), 0.2 and 0.11 apart
    grid.buttonSize = {0.9f, 0.26f};
    grid.gap = {0.2f, 0.11f};
    grid.centre = {0, -0.05f};
    Choices::VRStep menu = Choices::BuildVRStep(world, viewObj, "PanelMenu", "Settings", "",
                                                kVrDistance, kVREntries, grid, kMenuTexts);
    menu.object->AddComponent<VRSettingPanelMenu>();
    menu.object->AddComponent<VRMenuResult>();

    Choices::VRStep language =
        Choices::BuildVRStep(world, viewObj, "PanelLanguage", "Language", Choices::kLanguageCaption,
                             kVrDistance, Choices::LanguageButtons(), grid, kLanguageTexts);
    // The language page uses the same panel class as the touch tree, while the menu and region
    // pages have VR classes of their own.
    language.object->AddComponent<SettingPanelLanguage>();

    // Copied from grid to keep the sizes in metres; a fresh ChoiceLayout would bring back the
    // canvas-unit defaults.
    ChoiceLayout low = grid;
    low.centre = {0, -0.42f};
    Choices::VRStep region = Choices::BuildVRStep(
        world, viewObj, "PanelRegion", "Region", "The catalogue and its news follow your region",
        kVrDistance, Choices::RegionButtons(), low, kRegionTexts);
    auto* regionCompanion = region.object->AddComponent<VRSettingPanelRegion>();
    // (0.9 + 0.2) / 2 = 0.55 m, so each map, 0.9 m wide, runs from 0.1 to 1.0 m on its side.
    const float x = (low.buttonSize.x + low.gap.x) * 0.5f;
    for (auto [name, lit, at] : {std::tuple{"MapNorthAmerica", Art::MapRegion::NorthAmerica, -x},
                                 std::tuple{"MapOther", Art::MapRegion::Other, x}}) {
        // The picture's 0.9 by 0.51 m keeps nearly the same proportions as its 440 by 250 pixels,
        // so the map is not stretched.
        regionCompanion->maps.emplace_back(
            Choices::AddVRPicture(world, region, name, {at, 0.06f, 0.005f}, {0.9f, 0.51f},
                                  Art::RegionMap(440, 250, lit), false));
    }
    for (auto* page : {menu.object, language.object, region.object})
        page->AddComponent<ChoicePage<SettingPanelBase>>();

    // Back: 0.4 m wide at 2.5 m (9 degrees), well left of the choices.
    engine::GameObject* backObj = TemplateObjects::PictureQuad(
        world, viewObj, "BtnBack", {-1.35f, -0.42f, kVrDistance}, {0.4f, 0.22f},
        Services::ShaderNames::kGazeButton, Art::BackButton(200, 110));
    // The gaze needs a collider to hit; this one matches the quad's size and is 2 cm thick. The
    // button's right edge is at -1.15 m, clear of the maps, which end at -1.0 m.
    auto* box = backObj->AddComponent<engine::BoxCollider>();
    box->size = Vec3(0.4f, 0.22f, 0.02f);
    // Here the view goes on the eye-level object, while the scene component stays on the root; the
    // touch tree has both on its root.
    auto* view = viewObj->AddComponent<VRSettingMenu>();
    view->btnBack = backObj->AddComponent<VRButton>();
    view->children = {backdrop, mark, backObj};
    view->panels = {menu.object, language.object, region.object};
    return root;
}

}  // namespace

engine::GameObject* BuildSettingMenuTouch(engine::World& world) {
    return BuildTouch(world);
}

engine::GameObject* BuildVRSettingMenu(engine::World& world) {
    return BuildVR(world);
}

// Gives code outside this unit one unparented thumbnail per call.
engine::GameObject* BuildDeleteThumbnail(engine::World& world) {
    return BuildThumbnail(world);
}

// The choice is made when the scene is built; a tree already built keeps its kind.
engine::GameObject* BuildSettingMenuScene(engine::World& world) {
    // The same rule as the wizard: touch while the phone is out of its viewer.
    return WizardWantsVR() ? BuildVR(world) : BuildTouch(world);
}

}  // namespace UI
