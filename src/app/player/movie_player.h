#pragma once
// The player scene's controller: plays one stored movie on the inside of the sphere around the
// viewer, pauses into a small gaze menu (PauseMenu: play again, home) when the rig asks for the
// video menu,
// and goes back to the menu scene at the end or on "home". A branching movie is played section
// by section under its controller (Tallowby2018).
//
// PlayFile is the viewer's way in (`--play`): a file or a branching folder outside the catalogue,
// after which the end of the movie or "home" quits the run instead of opening the menu.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/interfaces/movie_player_interface.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/player/custom_movie_interface.h"
#include "app/player/pause_menu.h"
#include "app/records/custom_movie_manifest.h"
#include "app/records/movie_params.h"
#include "engine/core/component.h"
#include "engine/core/subject.h"
#include "engine/video/media_player.h"

namespace Scene {

class MoviePlayer : public engine::Component,
                    public Interface::IScene,
                    public Interface::IMoviePlayer {
  public:
    // Set by the template (the pause menu's parts are handed to it when the movie starts).
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> menuRig;
    engine::Ref<engine::GameObject> labelPause;
    engine::Ref<UI::VRButton> btnPlay;
    engine::Ref<UI::VRButton> btnHome;
    engine::Ref<engine::MediaPlayer> mediaPlayer;
    // Builds the curved screen a flat movie of this width / height is shown on instead of the
    // sphere.
    std::function<std::shared_ptr<engine::Mesh>(float aspect)> curvedScreenMesh;

    // Why a PlayFile run is leaving the movie.
    enum class LeaveReason { Ended, Home, Failed };
    // Set by the desktop viewer before PlayFile: called once the view has faded out, instead of
    // quitting the run (a playlist goes on with its next file).
    std::function<void(LeaveReason)> onLeave;

    engine::GameObject& gameObject() const override { return Component::gameObject(); }

    // Starts playback of the entry; once per scene.
    void PlayMovie(const Models::MovieParams& movie) override;
    // Plays a movie file, or a folder holding a branching movie's manifest.json, that is not in
    // the catalogue; once per scene. layout overrides what the file says of its projection and
    // stereo layout. The end of the movie, "home" or a movie that cannot be played quits the run.
    void PlayFile(const std::string& path, const engine::video::LayoutOverrides& layout = {});
    // True while the flat movie's curved screen stands in for the sphere.
    bool curvedScreenShown() const { return _curvedScreenShown; }
    void LoadSectionMovie(int sectionIndex);
    // Opens a section ahead, so the switch to it shows its first picture at once.
    void PreloadSectionMovie(int sectionIndex);
    void LoadMovieFile(const std::string& path);
    void OnVideoEvent(engine::MediaPlayerEvent e);

    float progressSeconds() const;
    bool pauseCancel() const { return _pauseCancel; }
    void setPauseCancel(bool cancel) { _pauseCancel = cancel; }
    bool stoped() const { return _stoped; }
    // The pause overlay or menu is up.
    bool showMenu() const { return _pauseMenu.shown(); }
    // Home was chosen or the movie ended: the view is fading out to the menu.
    bool leaving() const { return _leaving; }
    Interface::ICustomMovie* customMovie() const;

    void OnApplicationPause(bool paused) override;

    // The desktop pause (a key, not the gaze menu): the movie and its sound stop where they are
    // and stay stopped when the application comes back, until the user plays it again.
    void SetUserPaused(bool paused);
    bool userPaused() const { return _userPaused; }
    // The gaze menu's "play again", for a key pressed while the menu is up.
    void Resume() { PlayAgain(); }

  protected:
    void OnDestroy() override;

  private:
    // What PlayMovie and PlayFile share: the rig, the buttons and the player's events.
    bool Begin();
    void LoadCustomMovie(const Models::MovieParams& movie);
    void StartCustomMovie(std::optional<Models::CustomMovieManifest> manifest);
    // The sphere for a panorama, the curved screen (one eye's shape) for a flat film, as the
    // movie's layout says (engine/video/movie_layout.h).
    void ChooseScreenShape();
    // To the menu, or out of the run after PlayFile.
    static void Leave(bool quit, const std::function<void(LeaveReason)>& handler, LeaveReason why);
    void OnStop();
    // The movie is over (its end, or a file that cannot go on): black screen, fade, home.
    void EndMovie();
    void ShowVideoMenu(const CameraSet::CameraBase::Event& e);
    void PressPlay(const UI::VRButton::Event& e);
    void PressHome(const UI::VRButton::Event& e);
    void PlayAgain();
    void ReturnHome();
    void SetScreenColor(const engine::Color& c);
    void SetScreenGrey(float dim);
    // The player cannot go on (no file, a broken section): the view must not stay black.
    void OnPlaybackFailed(const std::string& why);
    std::optional<std::string> SectionPath(int sectionIndex) const;

    PauseMenu _pauseMenu;
    engine::Ref<CameraSet::CameraBase> _cameraSet;
    bool _stoped = false;
    engine::Ref<engine::Component> _customMovieComponent;
    Interface::ICustomMovie* _customMovie = nullptr;  // valid while _customMovieComponent is
    Models::MovieParams _movie;
    bool _pauseCancel = false;
    std::optional<Models::CustomMovieManifest> _customMovieManifest;
    bool _leaving = false;
    bool _played = false;
    engine::Subscription _videoEvents;
    bool _quitWhenDone = false;                  // PlayFile: leaving quits the run
    std::optional<std::string> _customMovieDir;  // PlayFile's branching folder
    std::shared_ptr<engine::Mesh> _sphereMesh;
    bool _curvedScreenShown = false;
    bool _userPaused = false;
    LeaveReason _leaveReason = LeaveReason::Ended;
};

}  // namespace Scene
