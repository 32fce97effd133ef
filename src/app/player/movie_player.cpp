/*
 * Drives one movie from start to exit. PlayMovie and PlayFile both pass through Begin, which hooks
 * up the rig, the buttons and the media player's events, and then open either a single file or
 * section 0 of a branching movie. From there the media player's events lead: a first frame picks
 * the screen's shape and clears the camera's filter, and an end either loads the section the
 * branching controller names or goes by EndMovie to ReturnHome. ReturnHome sets _leaving, which
 * the loading, pausing and resuming methods check, then fades to black and calls Leave.
 */
#include "app/player/movie_player.h"

#include <algorithm>
#include <filesystem>

#include "app/content/movie_list_loader.h"
#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/prefab_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/player/player_rig.h"
#include "app/player/tallowby2018.h"
#include "app/ui/panels/movie_surface.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace Scene {

using engine::Color;
using engine::Log;

namespace {

// Gives null for a missing object or one without a renderer, so callers can test the result alone.
engine::Material* MaterialOf(engine::GameObject* go) {
    if (!go) return nullptr;
    auto* r = go->GetComponent<engine::Renderer>();
    return r ? r->material().get() : nullptr;
}

// Back to the menu, which then knows it returns from a movie.
void OpenMenu() {
    SceneManager::ChangeScene(SceneName::MovieMenu, {Interface::SceneEntry::Way::FromPlayer});
}

}  // namespace

Interface::ICustomMovie* MoviePlayer::customMovie() const {
    // The raw interface pointer cannot tell whether its component still exists, so the Ref kept
    // beside it is asked first.
    return _customMovieComponent ? _customMovie : nullptr;
}

float MoviePlayer::progressSeconds() const {
    // The division is done in float to keep fractions: 2500 ms gives 2.5. Tallowby2018 compares
    // this with a section's seconds to decide when to offer its choice.
    return mediaPlayer ? static_cast<float>(mediaPlayer->positionMs()) / 1000.0f : 0.0f;
}

void MoviePlayer::SetScreenColor(const Color& c) {
    if (auto* m = MaterialOf(screen.get())) m->SetColor("_Color", c);
}

void MoviePlayer::SetScreenGrey(float dim) {
    // Full dim still leaves a quarter of the brightness: dim 0 gives 1.0, dim 0.5 gives 0.625 and
    // dim 1 gives 0.25.
    float g = 1.0f - 0.75f * dim;
    SetScreenColor(Color(g, g, g, 1));
}

bool MoviePlayer::Begin() {
    // The rig is checked before _played is set, so a call made without a rig does not use up the
    // scene's one start.
    auto* rig = PlayerRig();
    if (!rig) {
        Log::Error("cameraSet of AppMain is null");
        return false;
    }
    if (_played) {
        Log::Warning("MoviePlayer: PlayMovie runs once per scene");
        return false;
    }
    // Set before any listener is added; a second start would register the buttons, the rig and the
    // video events again.
    _played = true;

    // Attach also hides the label and both buttons. The menu reaches the movie's picture only
    // through the callback given here.
    _pauseMenu.Attach(gameObject(), {menuRig, labelPause, btnPlay, btnHome}, rig,
                      [this](float dim) { SetScreenGrey(dim); });
    if (btnPlay) {
        btnPlay->AddEventListener(Types::VRButtonEventType::Press,
                                  UI::VRButton::Delegate::Bind(this, &MoviePlayer::PressPlay));
    }
    if (btnHome) {
        btnHome->AddEventListener(Types::VRButtonEventType::Press,
                                  UI::VRButton::Delegate::Bind(this, &MoviePlayer::PressHome));
    }

    _cameraSet = rig;
    if (rig->cameraRig) {
        // Clears whatever offset and heading the rig brought along, so the movie starts from a
        // neutral position and rotation.
        rig->cameraRig->transform().setLocalPosition(engine::Vec3(0));
        rig->cameraRig->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
    }
    rig->setCursorEnabled(false);
    rig->setMovieControl(true);
    if (rig->centerCamera) rig->centerCamera->backgroundColor = Color(0, 0, 0, 1);

    _stoped = false;
    if (mediaPlayer) {
        if (auto* surface = screen ? screen->GetComponent<UI::MovieSurface>() : nullptr) {
            surface->SetPlayer(mediaPlayer.get());
        }
        // The handler captures this, so OnDestroy has to reset the subscription.
        _videoEvents = mediaPlayer->events().Subscribe(
            [this](const engine::MediaPlayerEvent& e) { OnVideoEvent(e); });
    }
    if (auto* m = MaterialOf(screen.get())) m->SetFloat("_Mask", 1);
    if (auto* r = screen ? screen->GetComponent<engine::MeshRenderer>() : nullptr) {
        // Remembered before ChooseScreenShape can replace it; a panorama that follows a flat
        // section gets this mesh back.
        _sphereMesh = r->mesh;
    }

    rig->AddEventListener(Types::CameraEventType::ShowVideoMenu,
                          CameraSet::CameraBase::Delegate::Bind(this, &MoviePlayer::ShowVideoMenu));
    return true;
}

void MoviePlayer::PlayMovie(const Models::MovieParams& movie) {
    if (!Begin()) return;
    // Kept because SectionPath needs the catalogue entry again at each section switch.
    _movie = movie;
    if (movie.isCustomMovie()) {
        LoadCustomMovie(movie);
    } else {
        auto* loader = Services::MovieListLoader::instance();
        auto path = loader ? loader->MovieFilePath(movie) : std::nullopt;
        if (!path) {
            OnPlaybackFailed(engine::Fmt("no movie file for {0}", movie.title));
            return;
        }
        LoadMovieFile(*path);
    }
}

void MoviePlayer::PlayFile(const std::string& path, const engine::video::LayoutOverrides& layout) {
    if (!Begin()) return;
    // Set before anything is loaded, so that a failure in the steps below already ends the run
    // through OnPlaybackFailed.
    _quitWhenDone = true;
    // The overrides go in before the file is opened, since the layout is read once its first frame
    // arrives.
    if (mediaPlayer) mediaPlayer->setLayoutOverrides(layout);
    std::error_code ec;
    // With the error code this overload does not throw. A path that cannot be examined counts as
    // no directory and is tried as a movie file.
    if (std::filesystem::is_directory(path, ec)) {
        auto manifest = Services::MovieListLoader::CheckManifest(path);
        if (manifest) _customMovieDir = path;
        // An empty manifest is passed on too: StartCustomMovie reports it, and with _quitWhenDone
        // set that leaves the run.
        StartCustomMovie(std::move(manifest));
        return;
    }
    LoadMovieFile(path);
}

void MoviePlayer::ChooseScreenShape() {
    if (!mediaPlayer) return;
    auto* r = screen ? screen->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r) return;
    const auto& info = mediaPlayer->info();
    const engine::video::MovieLayout& layout = mediaPlayer->layout().layout;
    // Without a mesh builder a flat movie stays on the sphere.
    const bool flat = layout.projection == engine::video::Projection::Flat && curvedScreenMesh;
    Log::Info(engine::Fmt("MoviePlayer: showing {0} ({1}x{2}) on the {3}", mediaPlayer->path(),
                          info.width, info.height, flat ? "curved screen" : "sphere"));
    // The file's initial heading turns the picture's front to the right.
    screen->transform().setLocalRotation(engine::Euler(0, flat ? 0 : layout.yawDegrees, 0));
    mediaPlayer->soundFrame = screen;  // an ambisonic track turns with the picture
    // The heading and the sound frame above are set for each file, but the mesh changes only when
    // the kind of screen does. The sphere is up at the start, so a panorama played first leaves
    // the mesh alone.
    if (flat == _curvedScreenShown) return;
    _curvedScreenShown = flat;
    // The screen has the shape of one eye's picture.
    const int eyeW = engine::video::EyeWidth(layout, info.width);
    const int eyeH = engine::video::EyeHeight(layout, info.height);
    r->mesh =
        flat ? curvedScreenMesh(static_cast<float>(eyeW) / static_cast<float>(std::max(eyeH, 1)))
             : _sphereMesh;
}

void MoviePlayer::LoadCustomMovie(const Models::MovieParams& movie) {
    auto* loader = Services::MovieListLoader::instance();
    StartCustomMovie(loader ? loader->LoadCustomMovieManifestFiles(movie) : std::nullopt);
}

void MoviePlayer::StartCustomMovie(std::optional<Models::CustomMovieManifest> manifest) {
    if (!manifest) {
        Log::Error("manifest error");
        OnPlaybackFailed("manifest error");
        return;
    }
    // A choice must name exactly two sections that exist; anything else ends the movie there.
    const int count = static_cast<int>(manifest->sections.size());
    // With three sections, {1, 2} is kept, while {1, 3} and {1} are cleared. Later code can then
    // read nextIndex[0] and nextIndex[1] of a section with successors without checking them again.
    for (size_t i = 0; i < manifest->sections.size(); ++i) {
        auto& next = manifest->sections[i].nextIndex;
        if (next.empty()) continue;
        bool valid = next.size() == 2;
        for (int n : next) valid = valid && n >= 0 && n < count;
        if (!valid) {
            Log::Warning(
                engine::Fmt("manifest section {0}: nextIndex is not two sections of the "
                            "movie; the section ends the movie",
                            i));
            next.clear();
        }
    }
    // Stored before the controller is created, because Init receives a pointer to this copy. The
    // manifest must stay in place while the controller lives; Begin allows only one start, so it
    // is not replaced.
    _customMovieManifest = std::move(manifest);
    // For another type, or when the template is not found, no controller is set. Section 0 then
    // plays alone and its end is the movie's end.
    if (_customMovieManifest->type == Models::CustomMovieManifest::kTypeTallowby2018) {
        engine::GameObject* go =
            Services::InstantiateTemplate(CustomMovie::Tallowby2018::kTemplateName);
        auto* c = go ? go->GetComponent<CustomMovie::Tallowby2018>() : nullptr;
        if (c) {
            go->transform().SetParent(&transform(), false);
            go->setName("Tallowby2018");
            c->Init(this, &*_customMovieManifest);
            _customMovieComponent = c;
            _customMovie = c;
        } else {
            Log::Error(
                engine::Fmt("no template {0}",
                            Services::TemplatePath(CustomMovie::Tallowby2018::kTemplateName)));
        }
    }
    LoadSectionMovie(0);
}

std::optional<std::string> MoviePlayer::SectionPath(int sectionIndex) const {
    if (!_customMovieManifest) return std::nullopt;
    const auto& sections = _customMovieManifest->sections;
    auto* loader = Services::MovieListLoader::instance();
    // A folder given to PlayFile comes first; otherwise the catalogue's folder for _movie is used.
    auto dir = _customMovieDir ? _customMovieDir
               : loader        ? loader->CustomMovieDirectory(_movie)
                               : std::nullopt;
    // With three sections, indices 0 to 2 pass. An empty manifest fails even for index 0, which
    // LoadSectionMovie then reports as a missing section.
    if (sectionIndex < 0 || sectionIndex >= static_cast<int>(sections.size()) || !dir) {
        return std::nullopt;
    }
    return (std::filesystem::path(*dir) / sections[static_cast<size_t>(sectionIndex)].movie)
        .string();
}

void MoviePlayer::LoadSectionMovie(int sectionIndex) {
    if (!_customMovieManifest) {
        Log::Error("manifest is null");
        return;
    }
    auto path = SectionPath(sectionIndex);
    if (!path) {
        OnPlaybackFailed(engine::Fmt("no section {0}", sectionIndex));
        return;
    }
    Log::Info(engine::Fmt("MoviePlayer: section {0} {1}", sectionIndex,
                          _customMovieManifest->sections[static_cast<size_t>(sectionIndex)].movie));
    LoadMovieFile(*path);
}

void MoviePlayer::PreloadSectionMovie(int sectionIndex) {
    auto path = SectionPath(sectionIndex);
    // A section without a path is skipped silently here; the real switch in LoadSectionMovie
    // reports it.
    if (path && mediaPlayer && !_leaving) mediaPlayer->Preload(*path);
}

void MoviePlayer::LoadMovieFile(const std::string& path) {
    // A section switch can arrive late: Tallowby2018 waits two seconds after a choice, and the
    // viewer may have chosen home by then. Opening a file at that point would start the movie
    // again under the fade.
    if (!mediaPlayer || _leaving) return;
    mediaPlayer->OpenMedia(path, true);
}

void MoviePlayer::OnPlaybackFailed(const std::string& why) {
    Log::Warning(engine::Fmt("MoviePlayer: cannot play: {0}", why));
    // The section switch puts up a black filter that the next first frame would lift.
    if (_cameraSet && !_leaving) _cameraSet->setFilterColor(Color(0, 0, 0, 0));
    // Without a menu to go back to, a movie that cannot go on ends the run.
    if (_quitWhenDone) {
        // The reason must be set before ReturnHome, which copies it for the fade's end. If the
        // movie is already being left, the first reason stands.
        if (!_leaving) _leaveReason = LeaveReason::Failed;
        ReturnHome();
    }
}

void MoviePlayer::OnVideoEvent(engine::MediaPlayerEvent e) {
    switch (e) {
        case engine::MediaPlayerEvent::FirstFrameReady:
            // Names the file and time of the first picture after every open, so a run can tell
            // that a switch shows the new section from its start.
            if (mediaPlayer && mediaPlayer->picture()) {
                Log::Info(engine::Fmt("MoviePlayer: first picture of {0} at {1} ms",
                                      mediaPlayer->path(), mediaPlayer->picture()->ptsMs));
            }
            // The shape is chosen before the filter is lifted, so the new picture does not appear
            // on the previous section's screen.
            ChooseScreenShape();
            if (_cameraSet && !_leaving) _cameraSet->setFilterColor(Color(0, 0, 0, 0));
            break;
        case engine::MediaPlayerEvent::FinishedPlaying:
            OnStop();
            break;
        case engine::MediaPlayerEvent::Error:
            // A file that cannot be decoded or breaks off ends the movie as its end would:
            // waiting on it would leave the viewer before a frozen or empty picture.
            Log::Error(engine::Fmt("MoviePlayer: {0} cannot be played on: {1}",
                                   mediaPlayer ? mediaPlayer->path() : std::string(),
                                   mediaPlayer ? mediaPlayer->lastError() : "video error"));
            // Goes past OnStop, so a broken section does not lead on to another one. The reason
            // stays LeaveReason::Ended, unlike a failure reported through OnPlaybackFailed.
            EndMovie();
            break;
        case engine::MediaPlayerEvent::Started:
            break;
    }
}

void MoviePlayer::OnStop() {
    if (_leaving) return;
    if (auto* c = customMovie()) {
        // The controller returns the index of the section to play next, or a negative number when
        // the movie is over.
        int next = c->OnStop();
        if (next >= 0) {
            LoadSectionMovie(next);
            // Called after the load, since this is where the controller allows the pause menu
            // again.
            c->OnNextMovie();
            return;
        }
    }
    EndMovie();
}

void MoviePlayer::EndMovie() {
    if (_leaving) return;
    // Keeps OnApplicationPause and SetUserPaused from starting the ended movie again.
    _stoped = true;
    SetScreenColor(Color(0, 0, 0, 1));
    ReturnHome();
}

void MoviePlayer::ShowVideoMenu(const CameraSet::CameraBase::Event& /*e*/) {
    // _pauseCancel is set by the branching controller between a taken choice and the section
    // switch; the request is dropped then, not kept for later.
    if (_pauseCancel || _leaving || _pauseMenu.shown()) return;
    if (auto* c = customMovie()) c->OnPause();
    if (mediaPlayer) mediaPlayer->Pause();
    _pauseMenu.Show();
}

void MoviePlayer::PressPlay(const UI::VRButton::Event& /*e*/) {
    PlayAgain();
}

void MoviePlayer::PressHome(const UI::VRButton::Event& /*e*/) {
    // A second press, or one during the fade of an ended movie, must not change the reason.
    if (!_leaving) _leaveReason = LeaveReason::Home;
    ReturnHome();
}

void MoviePlayer::PlayAgain() {
    if (!_pauseMenu.shown() || _leaving) return;
    // A pause made by key before the menu opened is dropped as well. Left set, it would stop
    // OnApplicationPause from resuming the movie later.
    _userPaused = false;
    Log::Info("MoviePlayer: playing again");
    _pauseMenu.Hide();
    if (mediaPlayer) mediaPlayer->Play();
    if (auto* c = customMovie()) c->OnResume();
}

void MoviePlayer::ReturnHome() {
    // Once leaving, nothing plays again and the scene changes once.
    if (_leaving) return;
    // Set before the calls below, so that anything they trigger already finds the player leaving.
    _leaving = true;
    if (auto* c = customMovie()) c->OnReturnHome();
    _pauseMenu.Close();
    if (mediaPlayer) mediaPlayer->Pause();
    auto* rig = _cameraSet.get();
    if (!rig) {
        // Without a rig there is nothing to fade, so the exit happens at once.
        Leave(_quitWhenDone, onLeave, _leaveReason);
        return;
    }
    // A shake during the fade must not bring the menu (or a grey screen) back.
    rig->setMovieControl(false);
    engine::Ref<CameraSet::CameraBase> rigRef = rig;
    // The half-second fade runs on the rig's object, and its callbacks hold copies and a Ref
    // instead of this. They can therefore finish without the player, which is also why Leave is
    // static.
    engine::Tween::Value(rig->gameObject(), 0, 1, 0.5f)
        .OnUpdate([rigRef](float v) {
            if (rigRef) rigRef->setFilterColor(Color(0, 0, 0, v));
        })
        .OnComplete([quit = _quitWhenDone, rigRef, handler = onLeave, why = _leaveReason] {
            Leave(quit, handler, why);
            if (rigRef && rigRef->centerCamera) {
                rigRef->centerCamera->backgroundColor = Color(1, 1, 1, 1);
            }
        });
}

void MoviePlayer::Leave(bool quit, const std::function<void(LeaveReason)>& handler,
                        LeaveReason why) {
    // A catalogue run goes to the menu. After PlayFile the onLeave handler decides what follows,
    // and only without one does the application quit.
    if (!quit) {
        OpenMenu();
        return;
    }
    if (handler) {
        handler(why);
        return;
    }
    Log::Info("MoviePlayer: the movie is over; quitting");
    engine::Application::Quit();
}

void MoviePlayer::OnApplicationPause(bool paused) {
    if (paused) {
        // A phone stops the whole app in the background; a desktop window that is hidden or
        // left keeps running, so the movie and its sound stop here.
        if (mediaPlayer) mediaPlayer->Pause();
        return;
    }
    engine::Application::setSleepTimeout(engine::Application::kNeverSleep);
    // Coming back resumes the movie only if nothing else holds it: not the pause menu, a fade in
    // progress, an ended movie or a pause by key.
    if (!_pauseMenu.shown() && !_leaving && !_stoped && !_userPaused && mediaPlayer)
        mediaPlayer->Play();
}

void MoviePlayer::SetUserPaused(bool paused) {
    // While the gaze menu is up the key pause is ignored, so the movie cannot run behind the menu;
    // PlayAgain is the way out of it.
    if (_leaving || _stoped || _pauseMenu.shown() || !mediaPlayer) return;
    _userPaused = paused;
    if (paused) {
        mediaPlayer->Pause();
    } else {
        mediaPlayer->Play();
    }
    Log::Info(paused ? "MoviePlayer: paused" : "MoviePlayer: playing");
}

void MoviePlayer::OnDestroy() {
    if (_cameraSet) {
        // The delegate is built again from the same object and method as in Begin, which is what
        // identifies the listener to remove.
        _cameraSet->RemoveEventListener(
            Types::CameraEventType::ShowVideoMenu,
            CameraSet::CameraBase::Delegate::Bind(this, &MoviePlayer::ShowVideoMenu));
    }
    _videoEvents.Reset();
}

}  // namespace Scene
