#include "app/templates/app_bootstrap.h"

#include "app/core/app_main.h"
#include "app/core/prefab_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/scene_templates.h"
#include "app/core/system_utils.h"
#include "app/menu/stage_manager.h"
#include "app/player/tallowby2018.h"
#include "app/settings/config.h"
#include "app/templates/camera_rig_template.h"
#include "app/templates/dialog_template.h"
#include "app/templates/download_templates.h"
#include "app/templates/loading_templates.h"
#include "app/templates/movie_list_templates.h"
#include "app/templates/movie_menu_template.h"
#include "app/templates/player_templates.h"
#include "app/templates/root_views.h"
#include "app/templates/settings_templates.h"
#include "app/templates/stage_template.h"
#include "app/templates/tutorial_templates.h"
#include "app/templates/wizard_templates.h"
#include "app/ui/delete/setting_panel_delete.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/download/vr_disclaimer.h"
#include "app/ui/download/vr_download.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Services {
namespace {

struct TemplateEntry {
    const char* name;
    engine::GameObject* (*build)(engine::World&);
};

// Every template, by the name its users ask for. Each name appears once, so no entry competes
// with another; the order only matters against templates registered in the world before the
// table (a test's stand-in), which keep their place.
const TemplateEntry kTemplates[] = {
    // The scenes, which the scene manager opens by name.
    {Scene::SceneName::Initializer, &Scene::BuildInitializerScene},
    {Scene::SceneName::SettingWizard, &UI::BuildWizardScene},
    {Scene::SceneName::TutorialSMP, &Scene::BuildTutorialScene},
    {Scene::SceneName::MovieMenu, &Scene::BuildMovieMenuScene},
    {Scene::SceneName::SettingMenu, &UI::BuildSettingMenuScene},
    {Scene::SceneName::MoviePlayer, &Scene::BuildPlayerScene},
    // The settings views, each variant by itself.
    {UI::kSettingMenuTouchTemplate, &UI::BuildSettingMenuTouch},
    {UI::kSettingMenuVrTemplate, &UI::BuildVRSettingMenu},
    {UI::SettingPanelDelete::kThumbnailTemplate, &UI::BuildDeleteThumbnail},
    // What the root and the scenes instantiate.
    {UI::MessageBox::kDialogTemplate, &UI::BuildDialog},
    {UI::kVrFirstLoadingTemplate, &UI::BuildVRFirstLoading},
    {UI::kFirstLoadingTemplate, &UI::BuildFirstLoading},
    {Scene::kMovieListTemplate, &Scene::BuildMovieList},
    {UI::VRMovieList::kPanelTemplate, &Scene::BuildMoviePanel},
    {UI::VRDownload::kTemplateName, &UI::BuildDownloader},
    {UI::VRDisclaimer::kTemplateName, &UI::BuildDisclaimer},
    {Motif::StageManager::kStageTemplate, &StageArt::BuildStageSet},
    {Scene::CustomMovie::Tallowby2018::kTemplateName, &Scene::BuildTallowby2018},
    // The camera rigs; the test camera stands in for a head-mounted display's own rig.
    {CameraSet::kSmartphoneRigTemplate, &CameraSet::BuildSmartphoneRig},
    {CameraSet::kGearvrRigTemplate, &CameraSet::BuildHeadMountedRig},
    {CameraSet::kTestCameraTemplate, &CameraSet::BuildTestCamera},
};

}  // namespace

void RegisterAppTemplates() {
    for (const TemplateEntry& entry : kTemplates) RegisterTemplate(entry.name, entry.build);
}

engine::GameObject* BuildApplication(engine::World& world, const BootstrapOptions& options) {
    Config::SetHostSettingsOverride(options.hostSettingsPath);
    RegisterAppTemplates();
    StageArt::InstallStageManager();
    Scene::InstallSceneManager();
    engine::GameObject* root = nullptr;
    {
        // The references are the template's: in place before AppMain's creation sequence runs.
        engine::World::AwakeBatch batch(world);
        root = world.CreateObject(options.rootName);
        root->setSurviveSceneChange(true);
        root->AddComponent<SystemUtils>();
        auto* app = root->AddComponent<AppMain>();
        app->languageSetting = options.languageSetting;
        // The rig lives for the run beside the root; scenes reach it as AppMain.cameraSet.
        engine::GameObject* rig = CameraSet::BuildCameraRig(
            world, options.headMountedRig ? CameraSet::RigKind::HeadMounted
                                          : CameraSet::RigKind::Smartphone);
        rig->setSurviveSceneChange(true);
        app->cameraSet = rig;
        // The 2D canvas with its event system, the message box and the first loading view.
        UI::BuildRootViews(world, *root, *app, rig);
    }
    return root;
}

}  // namespace Services
