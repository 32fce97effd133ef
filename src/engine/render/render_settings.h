#pragma once
// Scene-wide lighting of the current world: ambient light and reflection intensity. Each world
// starts with the defaults, so tests begin clean.
#include "engine/render/color.h"

namespace engine {

struct RenderSettingsData {
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    float reflectionIntensity = 1;
};

class RenderSettings {
  public:
    static Color ambientLight();
    static void setAmbientLight(const Color& c);
    static float reflectionIntensity();
    static void setReflectionIntensity(float v);
    // Back to the defaults for the current world.
    static void Reset();
};

}  // namespace engine
