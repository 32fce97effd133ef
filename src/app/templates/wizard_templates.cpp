/*
 * Builds the wizard's object tree in one of two variants that share the steps and their words but
 * differ in units, placement and kind of button. BuildWizardScene asks WizardWantsVR about the
 * current rig and calls BuildTouch or BuildVR; the two named builders skip that question. Each
 * variant makes the root with its scene component, then decoration, steps with companions and
 * pictures, the Back button, and last the view component, which is handed the pieces made before
 * it. Nothing is kept between calls.
 */
#include "app/templates/wizard_templates.h"

#include <tuple>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/art/wizard_art.h"
#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/camera/smartphone_vr.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/wizard.h"
#include "app/templates/template_objects.h"
#include "app/templates/ui2d_builders.h"
#include "app/templates/wizard_choices.h"
#include "app/ui/settings/setting_panel_companions.h"
#include "app/ui/wizard/setting_wizard.h"
#include "app/ui/wizard/vr_setting_wizard.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {
namespace {

using Choices::ChoiceButtonSpec;
using Choices::ChoiceLayout;

// The steps after the language speak the language chosen.
const Choices::StepTexts kRegionTexts{{"wizard_region", 0}, {"wizard_region", 1}};
const Choices::StepTexts kLensTexts{{"wizard_lens", 0}, {"wizard_lens", 1}};

// The questions are asked before a language is chosen, so they stay in English.
constexpr const char* kLanguageTitle = "Choose your language";
// The region and lens words are handed to their steps together with the table keys above; the
// language step gets no keys, so its title has no entry to follow.
constexpr const char* kRegionTitle = "Where are you?";
constexpr const char* kRegionCaption = "The catalogue and its news follow your region";
constexpr const char* kLensTitle = "Which viewer do you use?";
constexpr const char* kLensCaption = "One lens for both eyes, or a lens for each eye";

// --- touch ---

constexpr float kPictureY = 30;  // maps and viewer icons over their buttons
// A 130-unit button centred here has its top edge at -250 + 65 = -185; a 250-unit map centred at
// 30 ends at 30 - 125 = -95, which leaves 90 units between them. A taller picture or button eats
// into that gap.
constexpr float kLowButtonsY = -250;

engine::GameObject* BuildTouch(engine::World& world) {
    engine::GameObject* root = world.CreateObject(Scene::SceneName::SettingWizard);
    root->AddComponent<engine::RectTransform>()->StretchToParent();
    root->AddComponent<Scene::Wizard>();

    // Decoration: the night backdrop over the whole screen, and the wordmark.
    engine::GameObject* backdrop = Art::Stretched(world, "Backdrop", root);
    // With raycastTarget off, the full-screen picture takes no touches away from the controls.
    Art::AddImage(backdrop, Art::NightBackdrop(480, 270))->raycastTarget = false;
    engine::GameObject* mark = Art::Element(world, "Wordmark", root, {900, 50}, {0, 470});
    Art::AddLabel(mark, "S P H E R E C A S T", Look::kCaptionUnits, Look::kTextSecondary);

    ChoiceLayout grid;  // 2 x 2 language buttons under the title
    grid.centre = {0, -20};
    Choices::TouchStep language =
        Choices::BuildTouchStep(world, root, "StepLanguage", kLanguageTitle,
                                Choices::kLanguageCaption, Choices::LanguageButtons(), grid);
    language.object->AddComponent<SettingPanelLanguage>();

    ChoiceLayout low;
    low.centre = {0, kLowButtonsY};
    Choices::TouchStep region =
        Choices::BuildTouchStep(world, root, "StepRegion", kRegionTitle, kRegionCaption,
                                Choices::RegionButtons(), low, kRegionTexts);
    auto* regionCompanion = region.object->AddComponent<SettingPanelRegion>();
    // Half the distance between two column centres: (440 + 80) * 0.5 = 260. Pictures at -260 and
    // +260 stand over the left and right button as long as the layout keeps two columns.
    const float x = (low.buttonSize.x + low.gap.x) * 0.5f;
    for (auto [name, lit, at] : {std::tuple{"MapNorthAmerica", Art::MapRegion::NorthAmerica, -x},
                                 std::tuple{"MapOther", Art::MapRegion::Other, x}}) {
        // The maps are left out of the panel (joinPanel false) and handed to the region companion
        // instead; the lens icons below keep the default and fade with their panel.
        engine::GameObject* map = Choices::AddTouchPicture(
            world, region, name, {at, kPictureY}, {440, 250}, Art::RegionMap(440, 250, lit), false);
        regionCompanion->maps.emplace_back(map->GetComponent<engine::Image>());
    }

    Choices::TouchStep lens = Choices::BuildTouchStep(
        world, root, "StepLens", kLensTitle, kLensCaption, Choices::LensButtons(), low, kLensTexts);
    lens.object->AddComponent<SettingPanelLens>();
    Choices::AddTouchPicture(world, lens, "IconSingleLens", {-x, kPictureY}, {360, 240},
                             Art::ViewerIcon(360, 240, 1));
    Choices::AddTouchPicture(world, lens, "IconMultiLens", {x, kPictureY}, {360, 240},
                             Art::ViewerIcon(360, 240, 2));

    engine::GameObject* backObj = Art::Element(world, "Back", root, {200, 110}, {-760, -430});
    Art::AddImage(backObj, Art::BackButton(200, 110));
    auto* back = backObj->AddComponent<engine::Button>();

    auto* wizard = root->AddComponent<SettingWizard>();
    wizard->children = {backdrop, mark};
    wizard->btnBack = back;
    // The language stands first, as the words of the two later steps follow the choice made there;
    // BuildVR keeps the same order.
    wizard->panels = {language.choice, region.choice, lens.choice};
    return root;
}

// --- VR ---

constexpr float kDistance = 2.5f;   // of the steps from the eye
constexpr float kEyeDrop = -0.15f;  // the steps sit a little below eye height, where gaze rests

// Takes the eye's position from the camera of the current rig. If the app, its rig or the camera
// component is missing, a point 1.7 m above the origin is used, so the VR wizard can be placed
// without a rig.
engine::Vec3 EyePosition() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    auto* camera = rig ? rig->GetComponent<CameraSet::CameraBase>() : nullptr;
    return camera ? camera->position() : engine::Vec3(0, 1.7f, 0);
}

engine::GameObject* BuildVR(engine::World& world) {
    engine::GameObject* root = world.CreateObject(Scene::SceneName::SettingWizard);
    // The eye is read once, while building, and only its position: nothing here turns the root
    // towards the gaze. With the fallback eye the root ends up at 1.7 - 0.15 = 1.55 m.
    root->transform().setLocalPosition(EyePosition() + engine::Vec3(0, kEyeDrop, 0));
    root->AddComponent<Scene::Wizard>();

    // Decoration: a night wall behind the steps, wide enough to fill a head-mounted view.
    engine::GameObject* backdrop =
        TemplateObjects::PictureQuad(world, root, "Backdrop", {0, 0.1f, 3.4f}, {16.0f, 14.0f},
                                     Services::ShaderNames::kUnlit, Art::NightBackdrop(512, 300));

    ChoiceLayout grid;  // metres: 0.9 x 0.26 buttons (about 20 x 6 degrees), 0.2 and 0.11 apart
    grid.buttonSize = {0.9f, 0.26f};
    grid.gap = {0.2f, 0.11f};
    grid.centre = {0, -0.05f};
    Choices::VRStep language =
        Choices::BuildVRStep(world, root, "StepLanguage", kLanguageTitle, Choices::kLanguageCaption,
                             kDistance, Choices::LanguageButtons(), grid);
    language.object->AddComponent<SettingPanelLanguage>();

    // Copies the metre sizes and lowers only the centre. A freshly made ChoiceLayout would bring
    // back the touch sizes, and 440 x 130 would be read here as metres.
    ChoiceLayout low = grid;
    low.centre = {0, -0.42f};
    Choices::VRStep region =
        Choices::BuildVRStep(world, root, "StepRegion", kRegionTitle, kRegionCaption, kDistance,
                             Choices::RegionButtons(), low, kRegionTexts);
    auto* regionCompanion = region.object->AddComponent<VRSettingPanelRegion>();
    const float x = (low.buttonSize.x + low.gap.x) * 0.5f;
    for (auto [name, lit, at] : {std::tuple{"MapNorthAmerica", Art::MapRegion::NorthAmerica, -x},
                                 std::tuple{"MapOther", Art::MapRegion::Other, x}}) {
        regionCompanion->maps.emplace_back(
            Choices::AddVRPicture(world, region, name, {at, 0.06f, 0.005f}, {0.9f, 0.51f},
                                  Art::RegionMap(440, 250, lit), false));
    }

    // The lens is asked in VR as well: without it the configuration never becomes complete and
    // the wizard would come back at every start.
    Choices::VRStep lens = Choices::BuildVRStep(world, root, "StepLens", kLensTitle, kLensCaption,
                                                kDistance, Choices::LensButtons(), low, kLensTexts);
    lens.object->AddComponent<SettingPanelLens>();
    Choices::AddVRPicture(world, lens, "IconSingleLens", {-x, 0.06f, 0.005f}, {0.6f, 0.4f},
                          Art::ViewerIcon(360, 240, 1));
    Choices::AddVRPicture(world, lens, "IconMultiLens", {x, 0.06f, 0.005f}, {0.6f, 0.4f},
                          Art::ViewerIcon(360, 240, 2));

    // Back: 0.4 m wide at 2.5 m (9 degrees), well left of the choices.
    engine::GameObject* backObj = TemplateObjects::PictureQuad(
        world, root, "Back", {-1.35f, -0.42f, kDistance}, {0.4f, 0.22f},
        Services::ShaderNames::kGazeButton, Art::BackButton(200, 110));
    // The box has the width and height of the quad and is 2 cm deep; resize both together, or the
    // area that answers to gaze no longer matches the picture.
    auto* box = backObj->AddComponent<engine::BoxCollider>();
    box->size = engine::Vec3(0.4f, 0.22f, 0.02f);
    auto* back = backObj->AddComponent<VRButton>();

    auto* wizard = root->AddComponent<VRSettingWizard>();
    wizard->children = {backdrop};
    wizard->btnBack = back;
    wizard->panels = {language.choice, region.choice, lens.choice};
    return root;
}

}  // namespace

// A missing rig gives false, so the touch wizard is built. On a phone rig the viewer type alone
// decides; another rig counts as VR as soon as it carries a camera. The phone test has to come
// first: a phone rig in touch mode that also has a CameraBase would otherwise be taken for VR.
bool WizardWantsVR() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    if (!rig) return false;
    if (auto* phone = rig->GetComponent<CameraSet::SmartphoneVR>())
        return phone->hmdType() != Types::SmartphoneVRHMDType::NonVR;
    return rig->GetComponent<CameraSet::CameraBase>() != nullptr;
}

engine::GameObject* BuildSettingWizard(engine::World& world) {
    return BuildTouch(world);
}
engine::GameObject* BuildVRSettingWizard(engine::World& world) {
    return BuildVR(world);
}

engine::GameObject* BuildWizardScene(engine::World& world) {
    return WizardWantsVR() ? BuildVR(world) : BuildTouch(world);
}

}  // namespace UI
