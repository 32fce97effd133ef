#pragma once
// The player's pause menu. Shown, it turns to where the viewer looks, the "pause" label grows and
// fades while the movie dims to grey, then "play again" and "home" fade in and the gaze cursor
// comes on. Hidden (play again), the buttons and the grey fade out and the cursor goes back to
// what it was. Closed (the player is leaving), the buttons go at once and nothing shows again.
//
// The movie itself (pause, play, a branching movie's own pause) stays the player's business; the
// menu animates on the player's object, so its tweens go with the player.
#include <functional>

#include "app/camera/camera_base.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Scene {

class PauseMenu {
  public:
    struct Parts {
        engine::Ref<engine::GameObject> rig;  // turned to face the viewer
        engine::Ref<engine::GameObject> label;
        engine::Ref<UI::VRButton> play;
        engine::Ref<UI::VRButton> home;
    };

    // Hides the label and the buttons. dimScreen(0) shows the movie as it is, dimScreen(1) at
    // its greyest.
    void Attach(engine::GameObject& animated, Parts parts,
                engine::Ref<CameraSet::CameraBase> camera, std::function<void(float)> dimScreen);

    // The menu is up, or on its way up.
    bool shown() const { return _shown; }
    // Does nothing while shown or once closed.
    void Show();
    // Does nothing unless shown.
    void Hide();
    void Close();

  private:
    void ShowButtons();

    engine::Ref<engine::GameObject> _animated;
    Parts _parts;
    engine::Ref<CameraSet::CameraBase> _camera;
    std::function<void(float)> _dimScreen;
    float _labelScale = 1;
    bool _shown = false;
    bool _closed = false;
    bool _cursorWasOn = false;
};

}  // namespace Scene
