// The launch's rules that are plain arithmetic: which turn a draw gives, the turn's angle, the
// drive and the way back that belong to a turn, the whiteout's curve and the progress rule.
#include <algorithm>

#include "app/menu/movie_menu.h"

namespace Scene {

using Motif::StageAnimateType;

StageAnimateType MovieMenu::RotateOfDraw(float draw) {
    switch (static_cast<int>(draw)) {
        case 1:
            return StageAnimateType::Rotate02;
        case 2:
            return StageAnimateType::Rotate03;
        default:
            return StageAnimateType::Rotate01;
    }
}

StageAnimateType MovieMenu::DriveOfRotate(StageAnimateType rotate) {
    switch (rotate) {
        case StageAnimateType::Rotate02:
            return StageAnimateType::Drive02;
        case StageAnimateType::Rotate03:
            return StageAnimateType::Drive03;
        default:
            return StageAnimateType::Drive01;
    }
}

StageAnimateType MovieMenu::ReverseOfRotate(StageAnimateType rotate) {
    switch (rotate) {
        case StageAnimateType::Rotate01:
            return StageAnimateType::RotateRev01;
        case StageAnimateType::Rotate02:
            return StageAnimateType::RotateRev02;
        case StageAnimateType::Rotate03:
            return StageAnimateType::RotateRev03;
        default:
            return StageAnimateType::Start;  // not a turn: nothing to turn back
    }
}

float MovieMenu::TurnAngle(StageAnimateType type) {
    if (type == StageAnimateType::Rotate01) return -60.0f;
    if (type == StageAnimateType::Rotate03) return 60.0f;
    return 0.0f;
}

float MovieMenu::WhiteoutAlpha(float v) {
    return 1.0f - std::min(8.0f * (1.0f - v), 1.0f);
}

float MovieMenu::NextProgress(float shown, float loader) {
    return shown < loader ? loader : shown;
}

}  // namespace Scene
