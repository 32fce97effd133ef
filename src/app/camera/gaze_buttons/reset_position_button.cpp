/*
 * Swings the button's arrow between two yaw angles; both public methods go through TurnArrow and
 * differ in angle and easing.
 */
#include "app/camera/gaze_buttons/reset_position_button.h"

#include "engine/core/tween.h"

namespace UI {

void ResetPositionButton::AnimateStart(float delay, Callback callback) {
    TurnArrow(0, delay, engine::Ease::InOutCubic, std::move(callback));
}

void ResetPositionButton::AnimateReset(float delay, Callback callback) {
    TurnArrow(DEFAULT_ANGLE, delay, engine::Ease::OutBack, std::move(callback));
}

void ResetPositionButton::TurnArrow(float yaw, float delay, engine::Ease ease, Callback callback) {
    engine::GameObject* target = arrow.get();
    // With no arrow to turn, the callback still runs, at once, so a caller waiting for it goes on.
    if (!target) {
        if (callback) callback();
        return;
    }
    // Pitch and roll are kept: (90, 30, 0) turning to yaw 0 heads for (90, 0, 0).
    const engine::Vec3 e = target->transform().localEulerAngles();
    engine::Tween::RotateLocal(*target, engine::Euler(e.x, yaw, e.z), delay)
        .SetEase(ease)
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

}  // namespace UI
