/*
 * Brings the menu scene up on each of its entries and takes it down again. Start connects the
 * camera rig, the reset button and the movie list to the menu; the three entry methods then get
 * the catalogue or the stage ready, fill the list and end in the OpeningWait routine. A version
 * error is the exception: it stops the opening and leaves only the upgrade message. GetLoader
 * keeps the loader that the entries and the launch share. Callbacks hold the menu by reference and
 * do nothing once it has gone.
 */
#include "app/menu/movie_menu.h"

#include "app/content/movie_file_manager.h"
#include "app/core/app_main.h"
#include "app/core/error_message_service.h"
#include "app/core/system_utils.h"
#include "app/menu/stage_manager.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "app/ui/dialogs/message_box.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace Scene {

using engine::Log;

namespace {

// Falls back to the id itself when there is no language manager or no such text, so a message is
// never without words.
std::string Text(const char* id) {
    Services::LangManager* lang = Services::LangManager::Origin();
    std::optional<std::string> text = lang ? lang->GetText(id, 0) : std::nullopt;
    return text ? *text : std::string(id);
}

}  // namespace

// Looks the rig up anew on each call and gives null if the app, its camera set or the component is
// missing; callers have to test for it.
CameraSet::CameraBase* MovieMenu::Rig() const {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* set = app ? app->cameraSet.get() : nullptr;
    return set ? set->GetComponent<CameraSet::CameraBase>() : nullptr;
}

// Null both without a rig and when the rig is of another kind, so phone settings are skipped on
// other camera sets.
CameraSet::SmartphoneVR* MovieMenu::Phone() const {
    return dynamic_cast<CameraSet::SmartphoneVR*>(Rig());
}

void MovieMenu::Start() {
    if (CameraSet::CameraBase* rig = Rig()) {
        rig->setCursorEnabled(true);
        if (engine::Camera* camera = rig->centerCamera.get())
            camera->backgroundColor = engine::Color(1, 1, 1, 1);
    }
    if (UI::ResetPositionButton* reset = resetCameraRotate.get()) {
        reset->setColliderEnabled(false);
        // OnDestroy removes this listener with a delegate bound to the same object and method;
        // change both together.
        reset->AddEventListener(Types::VRButtonEventType::Press,
                                UI::VRButton::Delegate::Bind(this, &MovieMenu::RotateResetHandler));
    }
    if (UI::VRMovieList* list = movieList.get()) {
        engine::Ref<MovieMenu> self(this);
        // The list's handlers capture a reference to the menu instead of this, so a call that
        // comes after the menu has gone does nothing.
        list->SetPressMovieHandler([self](const Models::MovieParams& movie) {
            if (MovieMenu* menu = self.get()) menu->PressMovie(movie);
        });
        list->setStageButtonsEnabled = [self](bool on) {
            if (MovieMenu* menu = self.get()) menu->SetStageButtons(on);
        };
        list->closeStageLabels = [self] {
            MovieMenu* menu = self.get();
            Motif::StageManager* stage = Motif::StageManager::Origin();
            if (!menu || !stage) return;
            menu->MenuItemAnimation(stage->labelSetting(), false);
            menu->MenuItemAnimation(stage->labelPlaneta(), false);
            menu->MenuItemAnimation(stage->labelTutorial(), false);
        };
    }
    if (CameraSet::SmartphoneVR* phone = Phone()) {
        // Any other lens value leaves the phone's view mode as it is; the camera angle is reset in
        // each case.
        switch (Services::Config::lens()) {
            case Types::LensType::Mono:
                phone->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::SingleLensVR);
                break;
            case Types::LensType::Multi:
                phone->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::MultiLensVR);
                break;
            default:
                break;
        }
        phone->ResetCameraAngle();
    }
}

// Returns the kept loader while there is one and otherwise asks for the shared instance. Null,
// with an error logged, when there is no app or no instance.
Services::MovieListLoader* MovieMenu::GetLoader() {
    if (_listLoader) return _listLoader.get();
    if (!Services::AppMain::Origin()) {
        Log::Error("app is null");
        return nullptr;
    }
    _listLoader = Services::MovieListLoader::instance();
    if (!_listLoader) Log::Error("MovieListLoarder is null");
    return _listLoader.get();
}

// Loads the catalogue, then builds the list, and only then calls callback, with true if the load
// state was Success. On a version error callback is not called at all, so the opening that hangs
// on it does not start.
void MovieMenu::LoadMovieList(std::function<void(bool)> callback) {
    Services::MovieListLoader* loader = GetLoader();
    engine::Ref<MovieMenu> self(this);
    auto complete = [self, callback = std::move(callback)](Types::LoadState state) {
        MovieMenu* menu = self.get();
        if (!menu) return;  // the menu went while the catalogue loaded
        Services::MovieListLoader* l = Services::MovieListLoader::instance();
        menu->_listLoader = l;
        if (state == Types::LoadState::VersionError) {
            if (CameraSet::CameraBase* rig = menu->Rig()) rig->setCursorEnabled(false);
            Services::ErrorMessageService::ShowUpgradeMessage();
            // Remembered so that OnApplicationPause can bring the message back when the user
            // returns to the app.
            menu->_versionError = true;
            return;
        }
        // Without a loader at all (logged by GetLoader) there was no load to fail: the list
        // stays empty and the menu opens without the network message.
        if (l && (!l->loaded() || state != Types::LoadState::Success))
            UI::MessageBox::Show(Text("error_network"));
        const bool success = state == Types::LoadState::Success;
        UI::VRMovieList* list = menu->movieList.get();
        if (!list) {
            if (callback) callback(success);
            return;
        }
        // The callback waits until the list is built. Without a list there is nothing to wait for,
        // and it runs directly above.
        list->InitMenuObjects(l, [self, callback, success] {
            if (self && callback) callback(success);
        });
    };
    if (!loader) {
        // No loader: the list stays empty and the menu opens all the same.
        complete(Types::LoadState::NetworkError);
        return;
    }
    loader->LoadList(std::move(complete), true);
}

void MovieMenu::StartOpeningMode() {
    // Each entry names itself once in the log: scripts and log readers follow the scene flow.
    Log::Info("StartOpeningMode");
    engine::Ref<MovieMenu> self(this);
    LoadMovieList([self](bool) {
        if (MovieMenu* menu = self.get())
            menu->StartRoutine(menu->OpeningWait(false).Named("OpeningWait"));
    });
    if (Services::Config* config = Services::Config::Origin()) config->WriteJSON();
}

// With listReload the catalogue is loaded again and the opening waits for it. Without it the list
// is filled from the loader as it stands, and the opening starts at once.
void MovieMenu::StartReturnFromMenu(bool listReload) {
    Log::Info(listReload ? "StartReturnFromMenu True" : "StartReturnFromMenu False");
    _returnAccess = true;
    engine::Ref<MovieMenu> self(this);
    if (listReload) {
        LoadMovieList([self](bool success) {
            MovieMenu* menu = self.get();
            if (!menu) return;
            // Stored movies the new catalogue no longer lists go, but only against a catalogue
            // that really arrived.
            if (success) {
                if (Services::MovieFileManager* store = Services::MovieFileManager::instance())
                    store->Cleanup();
            }
            menu->StartRoutine(menu->OpeningWait(false).Named("OpeningWait"));
        });
        if (Services::Config* config = Services::Config::Origin()) config->WriteJSON();
        if (Services::AppMain* app = Services::AppMain::Origin()) app->NotificationUpdate();
        return;
    }
    Services::MovieListLoader* loader = GetLoader();
    if (UI::VRMovieList* list = movieList.get()) list->InitMenuObjects(loader);
    StartRoutine(OpeningWait(false).Named("OpeningWait"));
}

// AnimateComplete unloads the stage before the player opens, so it may have to be loaded again
// here. The rest sits in one function that runs after the load, or directly when the stage is
// there or there is no manager.
void MovieMenu::StartReturnFromPlayer() {
    Log::Info("StartReturnFromPlayer");
    Motif::StageManager* stage = Motif::StageManager::Origin();
    engine::Ref<MovieMenu> self(this);
    auto loaded = [self] {
        MovieMenu* menu = self.get();
        if (!menu) return;
        Services::MovieListLoader* loader = menu->GetLoader();
        Motif::StageManager* s = Motif::StageManager::Origin();
        // Needs the stage in place, because the rig's position comes from it.
        if (CameraSet::CameraBase* rig = menu->Rig(); rig && s) rig->setPosition(s->cameraPos());
        menu->_returnAccess = true;
        if (UI::VRMovieList* list = menu->movieList.get()) list->InitMenuObjects(loader);
        // The other two entries pass false here; only the way back from a movie asks for the
        // camera filter's fade.
        menu->StartRoutine(menu->OpeningWait(true).Named("OpeningWait"));
    };
    if (!stage) {
        Log::Error("StageManager is null");
        loaded();
        return;
    }
    // A present, active stage does not call back: it is there already.
    if (stage->loaded() && stage->stage() && stage->stage()->gameObject().activeInHierarchy()) {
        loaded();
        return;
    }
    stage->Load(loaded);
}

// Acts on the return to the app, not on leaving it, and only after a version error: the cursor
// goes off and the upgrade message is shown again.
void MovieMenu::OnApplicationPause(bool paused) {
    if (paused || !_versionError) return;
    if (CameraSet::CameraBase* rig = Rig()) rig->setCursorEnabled(false);
    Services::ErrorMessageService::ShowUpgradeMessage();
}

void MovieMenu::Update() {
    // Compares strictly: with a begin time of 100 the mode is still on at 120 and is switched off
    // on the first frame after that.
    if (_planetaEnabled && _planetaBeginTime + PLANETA_LIMIT < engine::Time::time())
        TogglePlaneta();
    ForwardProgress();
}

void MovieMenu::OnDestroy() {
    UnregisterStageMenu();
    RestoreLabels();
    if (UI::ResetPositionButton* reset = resetCameraRotate.get())
        reset->RemoveEventListener(
            Types::VRButtonEventType::Press,
            UI::VRButton::Delegate::Bind(this, &MovieMenu::RotateResetHandler));
    // The camera rig outlives the menu: it leaves the pivot (or the car) before they go.
    ReturnCameraRig(false);
    // The turn's pivot was made under the menu's parent, not under the menu, so it has to be
    // destroyed by hand.
    if (engine::GameObject* pivot = _cameraRotateRig.get()) world().Destroy(pivot);
    // Also removes the listener, so the panel cannot call a menu that has gone.
    DropDisclaimer(true);
    if (engine::Component* d = _downloader.get()) world().Destroy(&d->gameObject());
}

}  // namespace Scene
