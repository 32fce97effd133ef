/*
 * Runs the start-up as a chain of flags checked each frame. Update puts the camera in front of the
 * stage as soon as the stage is loaded and reports ready to the loading view; that view's Finish
 * event starts a glide to the stage's camera point. When the glide has ended and the configuration
 * is loaded, Update decides once which scene follows.
 */
#include "app/core/scenes/initializer.h"

#include "app/core/app_main.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/interfaces/stage_manager_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "app/settings/language.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace Scene {
namespace {

// Looked up at each use and not kept, so callers must expect null while the root or its camera set
// is absent.
CameraSet::ICamera* Rig() {
    Services::AppMain* app = Services::AppMain::Origin();
    if (!app || !app->cameraSet) return nullptr;
    return app->cameraSet->GetComponent<CameraSet::ICamera>();
}

}  // namespace

Interface::IStageManager* Initializer::Stage() {
    Services::AppMain* app = Services::AppMain::Origin();
    return app ? app->gameObject().GetComponent<Interface::IStageManager>() : nullptr;
}

void Initializer::OnEnable() {
    // A second enable must not add the Finish listener again, which would start two glides.
    if (_enabledOnce) return;
    _enabledOnce = true;
    engine::Log::Info("initializer");
    if (Interface::IStageManager* stage = Stage()) stage->SetLight(false);

    Services::AppMain* app = Services::AppMain::Origin();
    if (app && app->firstLoading) {
        // The Ref is kept beside the raw interface pointer because only the Ref shows that the
        // view has been destroyed; Update tests it before using the pointer.
        _firstLoadingObject = app->firstLoading;
        _firstLoading = app->firstLoading->GetComponent<Interface::IFirstLoading>();
    }
    if (_firstLoading) {
        _firstLoading->AddEventListener(
            UI::EventType::Finish,
            Interface::IFirstLoading::EventHandler::Bind(this, &Initializer::FirstLoadingFinished));
    } else {
        // The start-up waits here until a loading view is part of the root.
        engine::Log::Warning("first loading is null");
    }
    if (CameraSet::ICamera* rig = Rig()) rig->setCursorEnabled(false);
}

void Initializer::Update() {
    if (!_cameraInit) {
        Interface::IStageManager* stage = Stage();
        if (!stage && !_stageMissingLogged) {
            _stageMissingLogged = true;
            engine::Log::Warning("stage manager is not available");
        }
        // Without a stage cameraPos() is (0, 0, 0), so placing the camera earlier would fix a
        // wrong start point for good: _cameraInit lets this block succeed only once.
        if (stage && stage->loaded()) {
            const engine::Vec3 p = stage->cameraPos();
            // The glide starts kEntryDistance short of the camera point along z: a point at z = 2
            // gives a start at z = -3.
            _firstCameraPos = engine::Vec3(p.x, p.y, p.z - kEntryDistance);
            if (CameraSet::ICamera* rig = Rig()) rig->setPosition(_firstCameraPos);
            // The view is destroyed once finished; only tell it while it is there.
            if (_firstLoadingObject && _firstLoading) _firstLoading->setInitReady(true);
            _cameraInit = true;
        }
    }
    // The glide and the configuration may finish in either order, so both are polled. The flag is
    // set before Decide() so that later frames cannot ask for a second scene change.
    if (_initComplete && Services::Config::loaded() && !_downlaodMovie) {
        _downlaodMovie = true;
        Decide();
    }
}

void Initializer::FirstLoadingFinished(
    const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    Interface::IStageManager* stage = Stage();
    const engine::Vec3 target = stage ? stage->cameraPos() : engine::Vec3(0);
    const engine::Vec3 start = _firstCameraPos;
    const engine::Vec3 d = target - start;
    engine::Ref<Initializer> self(this);
    // Moves along the straight line from start to target: from z = -3 to z = 2, an eased value of
    // 0.5 puts the camera at z = -0.5. Completion only sets a flag, through a Ref that is empty if
    // this component has gone; Update does the rest.
    engine::Tween::Value(Component::gameObject(), 0, 1, kEntrySeconds)
        .SetEase(engine::Ease::InOutCubic)
        .OnUpdate([start, d](float value) {
            if (CameraSet::ICamera* rig = Rig()) rig->setPosition(start + d * value);
        })
        .OnComplete([self] {
            if (Initializer* init = self.get()) init->_initComplete = true;
        });
}

// An accepted configuration leads to the menu, with the texts switched to the saved language
// before that scene is requested. Otherwise the wizard opens, and NotificationInit is left to the
// wizard's result.
void Initializer::Decide() {
    if (Services::Config::checkConfig()) {
        if (Services::AppMain* app = Services::AppMain::Origin()) app->NotificationInit();
        if (Services::LangManager* texts = Services::LangManager::Origin())
            texts->SetLanguage(Services::Language::GetCode(Services::Config::language()));
        SceneManager::ChangeScene(SceneName::MovieMenu, {Interface::SceneEntry::Way::Opening});
        return;
    }
    SceneManager::ChangeScene(SceneName::SettingWizard, {Interface::SceneEntry::Way::Opening});
}

}  // namespace Scene
