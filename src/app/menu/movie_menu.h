#pragma once
// The menu scene's controller: loads the catalogue (with thumbnails) and reports its errors, runs
// the opening in front of the stage, shows and hides the movie list, the version panels and the
// stage's labels, runs planetarium mode and the exits to the settings and the tutorial, and
// launches a pressed movie (movie_launch.cpp): the turn, the disclaimer and download panels, the
// drive and the player scene.
//
// An instance lives for one visit of the menu. Everything that may run after the scene has gone
// (timeouts on the long-lived SystemUtils, tweens of stage objects, the scene change's callback)
// reaches the menu through a handle and carries what it needs by value.
#include <functional>
#include <optional>
#include <vector>

#include "app/camera/gaze_buttons/reset_position_button.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/camera/smartphone_vr.h"
#include "app/content/movie_list_loader.h"
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/load_state.h"
#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/menu/stage_animate_type.h"
#include "app/records/movie_params.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"

namespace UI {
class VRDownload;
class VRDisclaimer;
}  // namespace UI

namespace Motif {
class StageManager;
}

namespace Scene {

class MovieMenu : public engine::Component, public Interface::IScene, public Interface::IMovieMenu {
  public:
    // The longest time planetarium mode stays on by itself, in seconds.
    static constexpr float PLANETA_LIMIT = 20.0f;
    static constexpr const char* kDisclaimerTemplate = "VRDisclaimer";
    static constexpr const char* kDownloaderTemplate = "VRDownloader";
    static constexpr const char* kCameraRotateRig = "cameraRotateRig";

    // --- set by the template ---
    engine::Ref<UI::VRMovieList> movieList;
    std::vector<engine::Ref<UI::VRPanel>> vrPanel;  // the version panels
    engine::Ref<UI::ResetPositionButton> resetCameraRotate;

    // --- for tests: the launch's draw, uniform in [0, 3]; unset draws from a random engine ---
    std::function<float()> randomTurn;

    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    // Opening, back from the settings or a tutorial, or back from a movie.
    void Enter(const Interface::SceneEntry& entry) override {
        Interface::EnterMovieMenu(*this, entry);
    }
    void StartOpeningMode() override;
    void StartReturnFromMenu(bool listReload) override;
    void StartReturnFromPlayer() override;

    // --- state, for tests ---
    bool versionError() const { return _versionError; }
    bool returnAccess() const { return _returnAccess; }
    bool planetaEnabled() const { return _planetaEnabled; }
    bool openedRotateLabel() const { return _openedRotateLabel; }
    bool menuShown() const { return _menuShown; }
    const Models::MovieParams& selectedMovie() const { return _selectedMovie; }
    Motif::StageAnimateType rotateAnimate() const { return _rotateAnimate; }
    Motif::StageAnimateType driveAnimate() const { return _driveAnimate; }
    engine::GameObject* cameraRotateRig() const { return _cameraRotateRig.get(); }
    UI::VRDisclaimer* disclaimer() const;
    UI::VRDownload* downloader() const;
    bool movieDownload() const { return _movieDownload; }
    bool cameraWhiteout() const { return _cameraWhiteout; }
    bool driveAnimateComplete() const { return _driveAnimateComplete; }
    // The launch failed and is being undone (panels going, message box, turn back).
    bool launchFailed() const { return _launchFailed; }

    // The presses, as the buttons deliver them.
    void PressPlaneta(const UI::VRButton::Event& e);
    void PressSetting(const UI::VRButton::Event& e);
    void PressTutorial(const UI::VRButton::Event& e);
    void RotateResetHandler(const UI::VRButton::Event& e);
    void PressMovie(const Models::MovieParams& movie);

    // A uniform draw in the closed interval [0, 3] from the menu's random engine.
    static float DrawTurn();
    // Turn and drive of a draw in [0, 3] (3 itself, drawn only as exactly 3.0, is the first).
    static Motif::StageAnimateType RotateOfDraw(float draw);
    static Motif::StageAnimateType DriveOfRotate(Motif::StageAnimateType rotate);
    static Motif::StageAnimateType ReverseOfRotate(Motif::StageAnimateType rotate);
    // The turn's angle about the vertical axis: -60, +60, or 0 for any other type.
    static float TurnAngle(Motif::StageAnimateType type);
    // The whiteout's filter alpha at the eased value v: clear until 0.875, then up to 1.
    static float WhiteoutAlpha(float v);
    // The progress the download panel shows next: never lower than what it shows.
    static float NextProgress(float shown, float loader);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    // --- menu (movie_menu.cpp, movie_menu_view.cpp) ---
    Services::MovieListLoader* GetLoader();
    void LoadMovieList(std::function<void(bool)> callback);
    engine::Routine OpeningWait(bool fadeCameraFilter);
    void RegisterStageMenu();
    void UnregisterStageMenu();
    void ShowMenu();
    void HideMenu(std::function<void()> callback);
    void MenuItemAnimation(UI::VRPanel* target, bool open);
    void CloseRotateLabel();
    void SetStageButtons(bool on);
    void TogglePlaneta();
    void LeaveForTouchScene(bool tutorial);
    void RestoreLabels();

    // --- launch (movie_launch.cpp, movie_launch_drive.cpp) ---
    Motif::StageAnimateType GetRandomRotateAnimateType();
    void CameraRotate(Motif::StageAnimateType type, bool reverse);
    void RotateComplete(Motif::StageAnimateType type);
    bool MakeDisclaimer(Motif::StageAnimateType type);
    bool MakeDownloadView(Motif::StageAnimateType type);
    void DisclaimerAccept(const Services::EventDispatcher<UI::EventType>::Event& e);
    void DownloadComplete(bool success, const std::string& fileName);
    void FailLaunch();
    void DownloadRecoverCompleted(Motif::StageAnimateType type);
    void TryContinueAnimation();
    void StartDriveAnimate(Motif::StageAnimateType type);
    void DriveComplete(Motif::StageAnimateType type);
    void AnimateComplete();
    void ForwardProgress();
    // Puts the camera rig back under the rig's own object (out of the pivot or the car).
    void ReturnCameraRig(bool resetPosition);
    void DropDisclaimer(bool destroy);
    CameraSet::SmartphoneVR* Phone() const;
    CameraSet::CameraBase* Rig() const;

    engine::Ref<Services::MovieListLoader> _listLoader;
    bool _versionError = false;
    bool _returnAccess = false;
    bool _openedRotateLabel = false;
    bool _planetaEnabled = false;
    float _planetaBeginTime = 0;
    bool _menuShown = false;
    bool _stageMenuRegistered = false;
    // The stage the buttons were registered on (a later stage has fresh buttons).
    engine::Ref<engine::GameObject> _registeredStage;

    // Labels moved by the label animation: each rests where the stage put it, and goes back there
    // when this menu goes.
    struct LabelMove {
        engine::Ref<UI::VRPanel> label;
        engine::Vec3 rest{0};
        engine::TweenHandle tween;
    };
    std::vector<LabelMove> _labels;

    // --- launch ---
    Models::MovieParams _selectedMovie;
    Motif::StageAnimateType _rotateAnimate = Motif::StageAnimateType::Start;
    Motif::StageAnimateType _driveAnimate = Motif::StageAnimateType::Start;
    engine::Ref<engine::GameObject> _cameraRotateRig;
    engine::Vec3 _defaultCameraPos{0};
    engine::Ref<engine::Component> _disclaimer;
    engine::Ref<engine::Component> _downloader;
    bool _disclaimerPending = false;
    bool _movieDownload = false;
    bool _cameraWhiteout = false;
    bool _driveAnimateComplete = false;
    bool _launchFailed = false;
    bool _driving = false;
    uint32_t _launch =
        0;  // counts the presses; what a launch left pending checks it is still its own
};

}  // namespace Scene
