// From a pressed thumbnail to the drive: the random turn of the camera and the car, the
// disclaimer and the download panels, and the way back after a failed download.
#include <limits>
#include <random>

#include "app/core/app_main.h"
#include "app/menu/movie_menu.h"
#include "app/menu/stage_manager.h"
#include "app/settings/lang_manager.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/download/vr_disclaimer.h"
#include "app/ui/download/vr_download.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Scene {

using engine::Log;
using Motif::StageAnimateType;
using Motif::StageManager;

namespace {

// Where the turned camera stands, relative to the pivot.
const engine::Vec3 TURN_CAMERA_POS(0, 1.7f, -4.5f);

}  // namespace

float MovieMenu::DrawTurn() {
    // The engine is static: it is seeded once, on the first draw, and later menus go on with the
    // same sequence. The distribution leaves out its upper bound, so the bound is the next float
    // above 3.
    static std::mt19937 engine{std::random_device{}()};
    // The closed interval [0, 3]: 3 itself is a possible draw.
    std::uniform_real_distribution<float> dist(
        0.0f, std::nextafter(3.0f, std::numeric_limits<float>::max()));
    return dist(engine);
}

// The cast is unchecked. It holds because MakeDisclaimer stores nothing but a VRDisclaimer in
// _disclaimer; an empty reference gives null, which callers test for.
UI::VRDisclaimer* MovieMenu::disclaimer() const {
    return static_cast<UI::VRDisclaimer*>(_disclaimer.get());
}

UI::VRDownload* MovieMenu::downloader() const {
    return static_cast<UI::VRDownload*>(_downloader.get());
}

// Sets the turn and its matching drive together, so the car later leaves in the direction it was
// turned to. A draw of 1.7 is cut to 1 and gives Rotate02 with Drive02; exactly 3.0 falls to the
// default and gives Rotate01 with Drive01.
StageAnimateType MovieMenu::GetRandomRotateAnimateType() {
    const float draw = randomTurn ? randomTurn() : DrawTurn();
    _rotateAnimate = RotateOfDraw(draw);
    _driveAnimate = DriveOfRotate(_rotateAnimate);
    return _rotateAnimate;
}

// Starts a launch. The new number in _launch makes callbacks left over from an earlier press drop
// out, since they carry the old number. The stage turns the car while CameraRotate turns the
// camera; RotateComplete goes on from the stage's callback, not from the camera's tween.
void MovieMenu::PressMovie(const Models::MovieParams& movie) {
    _selectedMovie = movie;
    _launchFailed = false;
    const uint32_t launch = ++_launch;
    Log::Info(engine::Fmt("PressMovie {0}", movie.title));
    const StageAnimateType type = GetRandomRotateAnimateType();
    engine::Ref<MovieMenu> self(this);
    if (StageManager* stage = StageManager::Origin()) {
        stage->AnimateStart(type, [self, launch](StageAnimateType t) {
            MovieMenu* menu = self.get();
            if (menu && menu->_launch == launch) menu->RotateComplete(t);
        });
    }
    CameraRotate(type, false);
    HideMenu(nullptr);
}

// Swings the camera by turning a pivot above the rig and moving the rig along a straight line at
// the same time. Forward runs v from 0 to 1, reverse from 1 to 0 over the same path, so the way
// back ends where the turn began.
void MovieMenu::CameraRotate(StageAnimateType type, bool reverse) {
    CameraSet::CameraBase* rig = Rig();
    engine::GameObject* cameraRig = rig ? rig->cameraRig.get() : nullptr;
    if (!cameraRig) {
        Log::Error("cameraRig is null");
        return;
    }
    // The pivot is made on the first turn and kept, because the reverse turn after a failed launch
    // needs the same one.
    if (!_cameraRotateRig) {
        engine::GameObject* pivot = world().CreateObject(kCameraRotateRig, transform().parent());
        pivot->transform().setPosition(engine::Vec3(0));
        cameraRig->transform().SetParent(&pivot->transform(), true);
        _cameraRotateRig = pivot;
    }
    const float angle = TurnAngle(type);
    const engine::Vec3 p = cameraRig->transform().localPosition();
    // A squared length near zero means that no position has been recorded yet. Later turns reuse
    // the recorded one: read during or after a turn, the current position would be that of the
    // turned camera.
    if (glm::dot(_defaultCameraPos, _defaultCameraPos) < 1e-10f) _defaultCameraPos = p;
    const engine::Vec3 from = _defaultCameraPos;
    engine::Ref<engine::GameObject> pivot = _cameraRotateRig;
    engine::Ref<engine::GameObject> camera(cameraRig);
    // For Rotate01 the angle is -60: at v = 0.5 the pivot stands at -30 degrees and the rig
    // halfway between its recorded position and TURN_CAMERA_POS. The objects are captured as
    // references because either may go while the tween runs.
    engine::Tween::Value(gameObject(), reverse ? 1.0f : 0.0f, reverse ? 0.0f : 1.0f, 1.5f)
        .SetEase(engine::Ease::InOutCubic)
        .OnUpdate([pivot, camera, angle, from](float v) {
            if (engine::GameObject* p = pivot.get())
                p->transform().setLocalEulerAngles({0, angle * v, 0});
            engine::GameObject* c = camera.get();
            // Only while the rig still hangs on the pivot: the drive takes it over.
            if (c && pivot && c->transform().parent() == &pivot->transform())
                c->transform().setLocalPosition(from - (from - TURN_CAMERA_POS) * v);
        });
}

// Decides what stands between the turn and the drive. Disclaimer and download may both be open at
// once; the drive then starts from TryContinueAnimation when the last of them has gone. With
// neither, it starts here directly.
void MovieMenu::RotateComplete(StageAnimateType type) {
    if (_launchFailed || _driving) return;
    Services::MovieListLoader* loader =
        movieList && movieList->listLoader() ? movieList->listLoader() : GetLoader();
    bool waitForDisclaimer = false;
    if (_selectedMovie.disclaimer) {
        // A movie that asks for its disclaimer never goes on without it.
        if (!MakeDisclaimer(type)) {
            FailLaunch();
            return;
        }
        waitForDisclaimer = true;
    }
    if (!loader) {
        FailLaunch();
        return;
    }
    if (!loader->ExistContentsFile(_selectedMovie)) {
        // From here on ForwardProgress, called on each Update, carries the loader's progress to
        // the panel.
        _movieDownload = true;
        if (!MakeDownloadView(type)) {
            FailLaunch();
            return;
        }
        downloader()->DropShow();
        engine::Ref<MovieMenu> self(this);
        const uint32_t launch = _launch;
        // The panel is stored and shown before the download starts, because DownloadComplete takes
        // a missing panel to mean that there is nothing left to hide.
        loader->MovieDownload(_selectedMovie,
                              [self, launch](bool success, const std::string& fileName) {
                                  MovieMenu* menu = self.get();
                                  if (menu && menu->_launch == launch)
                                      menu->DownloadComplete(success, fileName);
                              });
        return;
    }
    // With a disclaimer open the drive is left to DisclaimerAccept.
    if (!waitForDisclaimer) StartDriveAnimate(_driveAnimate);
}

// Builds the panel and starts its fade-in. Returns false when the template cannot be loaded or
// carries no VRDisclaimer; an object already made is destroyed, so nothing stays behind in the
// scene.
bool MovieMenu::MakeDisclaimer(StageAnimateType type) {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* obj = app ? app->LoadPrefab(kDisclaimerTemplate) : nullptr;
    auto* panel = obj ? obj->GetComponent<UI::VRDisclaimer>() : nullptr;
    if (!panel) {
        Log::Error("Disclaimer is not VRDisclaimer");
        if (obj) world().Destroy(obj);
        return false;
    }
    _disclaimer = engine::Ref<engine::Component>(panel);
    // Hidden before it is parented and turned, so that it does not show in the wrong place first.
    panel->setAlpha(0);
    panel->setRenderEnabled(false);
    obj->transform().SetParent(&transform(), false);
    // The same angle as the camera's pivot, so the panel lies in the direction the camera has
    // turned to: 60 degrees for Rotate03, for example.
    obj->transform().setLocalEulerAngles({0, TurnAngle(type), 0});
    panel->AddEventListener(UI::EventType::Complete,
                            Services::EventDispatcher<UI::EventType>::Delegate::Bind(
                                this, &MovieMenu::DisclaimerAccept));
    panel->FadeIn(0.5f);
    return true;
}

// Unlike MakeDisclaimer this leaves the panel hidden; RotateComplete shows it with DropShow.
bool MovieMenu::MakeDownloadView(StageAnimateType type) {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* obj = app ? app->LoadPrefab(kDownloaderTemplate) : nullptr;
    auto* panel = obj ? obj->GetComponent<UI::VRDownload>() : nullptr;
    if (!panel) {
        Log::Error("Downloader is not VRDownloader");
        if (obj) world().Destroy(obj);
        return false;
    }
    _downloader = engine::Ref<engine::Component>(panel);
    obj->transform().SetParent(&transform(), false);
    obj->transform().setLocalEulerAngles({0, TurnAngle(type), 0});
    panel->setRenderEnabled(false);
    return true;
}

// _disclaimer stays set during the fade, so a download that ends meanwhile does not start the
// drive under a panel that is still visible. Only the end of the fade clears it and tries to go
// on.
void MovieMenu::DisclaimerAccept(const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    UI::VRDisclaimer* panel = disclaimer();
    if (!panel || _launchFailed) return;
    engine::Ref<MovieMenu> self(this);
    const uint32_t launch = _launch;
    panel->FadeOut(0.5f, [self, launch] {
        MovieMenu* menu = self.get();
        // A failure meanwhile owns the panel and the way back.
        if (!menu || menu->_launchFailed || menu->_launch != launch) return;
        menu->DropDisclaimer(true);
        menu->TryContinueAnimation();
    });
}

// Detaches the menu from the panel. The reference is cleared first, so the launch no longer waits
// for it. With destroy false the object stays alive and the caller must destroy it, as FailLaunch
// does after the fade. Does nothing when there is no panel.
void MovieMenu::DropDisclaimer(bool destroy) {
    UI::VRDisclaimer* panel = disclaimer();
    _disclaimer.Reset();
    if (!panel) return;
    panel->setButtonEnabled(false);
    // The delegate must name the same object and method as the one added in MakeDisclaimer to
    // match it.
    panel->RemoveEventListener(UI::EventType::Complete,
                               Services::EventDispatcher<UI::EventType>::Delegate::Bind(
                                   this, &MovieMenu::DisclaimerAccept));
    if (destroy) world().Destroy(&panel->gameObject());
}

void MovieMenu::ForwardProgress() {
    if (!_movieDownload) return;
    UI::VRDownload* panel = downloader();
    if (!panel) return;
    // Reads _listLoader rather than calling GetLoader, which would log an error on each frame
    // while there is no loader.
    Services::MovieListLoader* loader =
        movieList && movieList->listLoader() ? movieList->listLoader() : _listLoader.get();
    if (!loader) return;
    // With 0.4 shown, a loader value of 0.3 changes nothing and 0.5 moves the panel to 0.5.
    const float next = NextProgress(panel->progress(), loader->movieProgress());
    if (next != panel->progress()) panel->setProgress(next);
    if (loader->unpacking()) panel->setUnpacking(true);
}

// Ends the download's part of the launch. _downloader stays set until the panel has gone up, so a
// disclaimer accepted in that time does not start the drive early.
void MovieMenu::DownloadComplete(bool success, const std::string& /*fileName*/) {
    if (_launchFailed) return;
    if (!success) {
        FailLaunch();
        return;
    }
    UI::VRDownload* panel = downloader();
    if (!panel) {
        TryContinueAnimation();
        return;
    }
    engine::Ref<MovieMenu> self(this);
    engine::Ref<engine::Component> ref = _downloader;
    const uint32_t launch = _launch;
    panel->UpHide([self, ref, launch] {
        // The panel has its own reference and is destroyed before the checks, so it goes even when
        // the menu has gone or the launch is no longer the current one.
        if (engine::Component* d = ref.get()) d->world().Destroy(&d->gameObject());
        MovieMenu* menu = self.get();
        if (!menu || menu->_launchFailed || menu->_launch != launch) return;
        menu->_downloader.Reset();
        menu->TryContinueAnimation();
    });
}

// Undoes a launch: panels out, message box, then camera and car turn back, and last the menu shows
// again. The flag is set first because the pending callbacks test it before they touch the panels
// or start the drive.
void MovieMenu::FailLaunch() {
    _launchFailed = true;
    Services::LangManager* lang = Services::LangManager::Origin();
    const std::string text =
        lang ? lang->GetText("error_network", 0).value_or("error_network") : "error_network";
    // First the disclaimer's buttons and listener: a late accept must never open the player.
    if (UI::VRDisclaimer* panel = disclaimer()) {
        engine::Ref<engine::Component> ref = _disclaimer;
        DropDisclaimer(false);
        panel->FadeOut(0.5f, [ref] {
            if (engine::Component* d = ref.get()) d->world().Destroy(&d->gameObject());
        });
    }
    if (UI::VRDownload* panel = downloader()) {
        engine::Ref<engine::Component> ref = _downloader;
        // Cleared at once, so the menu no longer counts the panel as open; the captured reference
        // destroys it when it is hidden.
        _downloader.Reset();
        panel->UpHide([ref] {
            if (engine::Component* d = ref.get()) d->world().Destroy(&d->gameObject());
        });
    }
    engine::Ref<MovieMenu> self(this);
    UI::MessageBox::Show(text, [self] {
        MovieMenu* menu = self.get();
        if (!menu) return;
        // The turn back waits until the message box is closed. Camera and stage then run side by
        // side, and the menu returns on the stage's callback.
        menu->CameraRotate(menu->_rotateAnimate, true);
        const StageAnimateType back = ReverseOfRotate(menu->_rotateAnimate);
        StageManager* stage = StageManager::Origin();
        if (back == StageAnimateType::Start || !stage || !stage->loaded()) {
            // Nothing to turn back: the menu comes back all the same.
            menu->DownloadRecoverCompleted(back);
            return;
        }
        stage->AnimateStart(back, [self](StageAnimateType t) {
            if (MovieMenu* m = self.get()) m->DownloadRecoverCompleted(t);
        });
    });
}

void MovieMenu::DownloadRecoverCompleted(StageAnimateType /*type*/) {
    // The failed launch stays failed: whatever of it is still pending does nothing. The next
    // press starts a new one.
    ShowMenu();
}

// Called whenever a panel has gone. If the download ends first, the open disclaimer stops the
// launch here; the call after the accept finds both references empty and starts the drive.
void MovieMenu::TryContinueAnimation() {
    if (_launchFailed || _disclaimer || _downloader) return;
    StartDriveAnimate(_driveAnimate);
}

}  // namespace Scene
