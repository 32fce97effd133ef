#pragma once
// The floor button that re-centres the view: a gaze button with an arrow that turns flat while
// the view re-centres and swings back to its resting angle afterwards.
#include <functional>

#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/ease.h"
#include "engine/core/game_object.h"

namespace UI {

class ResetPositionButton : public VRButton {
  public:
    static constexpr float DEFAULT_ANGLE = 30.0f;
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> arrow;  // set when the button is built

    // Turns the arrow's yaw to 0 over delay seconds (ease-in-out cubic), then calls back.
    void AnimateStart(float delay, Callback callback = nullptr);
    // Turns the arrow's yaw back to DEFAULT_ANGLE over delay seconds (ease-out back).
    void AnimateReset(float delay, Callback callback = nullptr);

  private:
    void TurnArrow(float yaw, float delay, engine::Ease ease, Callback callback);
};

}  // namespace UI
