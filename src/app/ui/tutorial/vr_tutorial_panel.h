#pragma once
// The VR tutorial's movie surface group: one alpha for its objects' renderers ("_Alpha").
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace UI {

class VRTutorialPanel : public engine::Component {
  public:
    // Set by the template.
    std::vector<engine::Ref<engine::GameObject>> objects;

    float alpha() const { return _alpha; }
    void setAlpha(float value);

  private:
    float _alpha = 1;
};

}  // namespace UI
