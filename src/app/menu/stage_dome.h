#pragma once
// The domes over the stage. StageDome fades its children together; StagePlanetaDome makes the
// starry dome twinkle through its "_SubAlpha".
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Motif {

class StageDome : public engine::Component {
  public:
    // An opaque dome is drawn after the stage and everything else opaque, so the depth test
    // leaves it only the sky between them to shade. Faded, it goes back to the background
    // queue, to be blended first of all that blends.
    static constexpr int kSkyQueue = engine::Material::kQueueGeometry + 400;

    // Objects with renderers (set by the template).
    std::vector<engine::Ref<engine::GameObject>> children;

    bool renderEnabled() const { return _renderEnabled; }
    void setRenderEnabled(bool value);
    float alpha() const { return _alpha; }
    // Each child's "_Color" becomes its recorded colour with alpha times value.
    void setAlpha(float value);

  protected:
    // The colours are recorded when the dome is made, so an alpha set before its first frame
    // already has them.
    void Awake() override;

  private:
    void Record();

    std::vector<engine::Color> _color;
    std::vector<int> _queue;
    bool _recorded = false;
    bool _renderEnabled = true;
    float _alpha = 1;
};

class StagePlanetaDome : public engine::Component {
  public:
    float subAlpha() const { return _alpha; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::Renderer> _renderer;
    float _alpha = 0;
    float _inc = 0.25f;
};

}  // namespace Motif
