#pragma once
// A light. Directional lights shine along their transform's forward axis; point lights reach
// range world units from their position.
#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // degrees, spot lights only

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
