#pragma once
// The player scene's controller: plays one stored movie on the inside of the sphere around the
// viewer, pauses into a small gaze menu (play again, home) when the rig asks for the video menu,
// and goes back to the menu scene at the end or on "home". A branching movie is played section
// by section under its controller (Tallowby2018).
#include <optional>
#include <string>

#include "app/camera/camera_base.h"
#include "app/content/records/custom_movie_manifest.h"
#include "app/content/records/movie_params.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/player/custom_movie_interface.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/component.h"
#include "engine/core/subject.h"
#include "engine/video/media_player.h"

namespace Scene {

class MoviePlayer : public engine::Component, public Interface::IScene {
  public:
    // Set by the template.
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> menuRig;
    engine::Ref<engine::GameObject> labelPause;
    engine::Ref<UI::VRButton> btnPlay;
    engine::Ref<UI::VRButton> btnHome;
    engine::Ref<engine::MediaPlayer> mediaPlayer;

    engine::GameObject& gameObject() const override { return Component::gameObject(); }

    // Starts playback of the entry; once per scene.
    void PlayMovie(const Models::MovieParams& movie);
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
    bool showMenu() const { return _showMenu; }
    // Home was chosen or the movie ended: the view is fading out to the menu.
    bool leaving() const { return _leaving; }
    Interface::ICustomMovie* customMovie() const;

    void OnApplicationPause(bool paused) override;

  protected:
    void OnDestroy() override;

  private:
    void LoadCustomMovie(const Models::MovieParams& movie);
    void OnStop();
    void ShowVideoMenu(const CameraSet::CameraBase::Event& e);
    void ShowPause();
    void ShowMenu();
    void PressPlay(const UI::VRButton::Event& e);
    void PressHome(const UI::VRButton::Event& e);
    void PlayAgain();
    void ReturnHome();
    void SetScreenColor(const engine::Color& c);
    void SetScreenGrey(float dim);
    // The player cannot go on (no file, a broken section): the view must not stay black.
    void OnPlaybackFailed(const std::string& why);
    std::optional<std::string> SectionPath(int sectionIndex) const;

    float _pauseScale = 1;
    bool _showMenu = false;
    bool _pauseCursorState = false;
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
};

}  // namespace Scene
