#pragma once
// What the start scene asks of the stage manager on the root object: dim the stage, whether the
// stage is in place, and where the camera stands in front of it. The stage manager implements it.
#include "engine/core/transform.h"

namespace Interface {

class IStageManager {
  public:
    virtual ~IStageManager() = default;
    virtual void SetLight(bool light) = 0;
    // True while a stage exists.
    virtual bool loaded() const = 0;
    // World position of the stage's camera point, (0, 0, 0) while no stage exists.
    virtual engine::Vec3 cameraPos() const = 0;
};

}  // namespace Interface
