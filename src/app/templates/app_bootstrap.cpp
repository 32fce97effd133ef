#include "app/templates/app_bootstrap.h"

#include "app/core/app_main.h"
#include "app/core/scenes/scene_templates.h"
#include "app/core/system_utils.h"
#include "app/settings/config.h"
#include "app/templates/camera_rig_template.h"
#include "app/templates/download_templates.h"
#include "app/templates/movie_list_templates.h"
#include "app/templates/movie_menu_template.h"
#include "app/templates/player_templates.h"
#include "app/templates/root_views.h"
#include "app/templates/settings_templates.h"
#include "app/templates/stage_template.h"
#include "app/templates/tutorial_templates.h"
#include "app/templates/wizard_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Services {

engine::GameObject* BuildApplication(engine::World& world, const BootstrapOptions& options) {
    Config::SetHostSettingsOverride(options.hostSettingsPath);
    Scene::RegisterPlayerTemplates();
    Scene::RegisterTutorialTemplates();
    UI::RegisterSettingTemplates();
    UI::RegisterWizardTemplates();
    Scene::RegisterMovieListTemplates();
    Scene::RegisterMovieMenuTemplate();
    UI::RegisterDownloadTemplates();
    Scene::RegisterSceneTemplates();
    StageArt::RegisterStageTemplate();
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
