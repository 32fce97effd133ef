#pragma once
// A fan that turns 5 degrees about its own z axis every frame.
#include "engine/core/component.h"

namespace Motif {

class StageFan : public engine::Component {
  public:
    static constexpr float kDegreesPerFrame = 5.0f;

  protected:
    void Update() override;
};

}  // namespace Motif
