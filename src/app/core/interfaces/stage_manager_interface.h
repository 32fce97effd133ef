#pragma once
// What the start scene asks of the stage manager on the root object: dim the stage, whether the
// stage is in place, and where the camera stands in front of it. The stage manager implements it.
#include "engine/core/transform.h"

namespace Interface {

// The stage's three buttons (settings, tutorial, planetarium mode), switched together.
class IStageMenu {
  public:
    virtual ~IStageMenu() = default;
    virtual void SetAllEnabled(bool enabled) = 0;
};

class IStageManager {
  public:
    virtual ~IStageManager() = default;
    virtual void SetLight(bool light) = 0;
    // True while a stage exists.
    virtual bool loaded() const = 0;
    // World position of the stage's camera point, (0, 0, 0) while no stage exists.
    virtual engine::Vec3 cameraPos() const = 0;
    // The stage's buttons; null while no stage exists (or the stage has none).
    virtual IStageMenu* stageMenu() { return nullptr; }
};

}  // namespace Interface
