#pragma once
// A roll-up shutter: a 4 x 4 quad standing on the floor whose bottom edge rises towards its top,
// with its texture cut rather than squeezed. Scale 1 is closed, 0.01 open.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace Motif {

class StageShutter : public engine::Component {
  public:
    static constexpr float SHUTTER_WIDTH = 4.0f;
    static constexpr float SHUTTER_HEIGHT = 4.0f;
    static constexpr float kOpenSeconds = 1.0f;
    static constexpr float kOpenScale = 0.01f;

    // Rolls up over a second, ease-in-out cubic.
    void Open();
    void AnimateUpdate(float scale);
    const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }

    // The quad the shutter stands on: x from -2 to 2, y from 0 to 4.
    static std::shared_ptr<engine::Mesh> BuildMesh();

  protected:
    // Built when the shutter is made, so a Restart before its first frame finds it.
    void Awake() override;

  private:
    std::shared_ptr<engine::Mesh> _mesh;
};

}  // namespace Motif
