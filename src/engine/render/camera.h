#pragma once
// A view into the world. The GL backend draws for each enabled camera, lowest depth first.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/color.h"
#include "engine/render/rect.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    float depth = 0;
    uint32_t cullingMask = 0xffffffffu;  // layers drawn
    Rect viewport{0, 0, 1, 1};           // normalised
    // The camera the application looks through; main() prefers cameras marked so.
    bool isMainCamera = true;

    // The first enabled main camera of the current world (else any enabled camera), or null.
    static Camera* main();

    // World to view (left-handed, looking down +z).
    Mat4 worldToCameraMatrix() const;
    // A perspective projection to OpenGL clip space for this aspect (width / height).
    Mat4 ProjectionMatrix(float aspect) const;
    // The direction through a viewport point (0..1, origin lower left), in world space.
    Vec3 ViewportPointToDirection(const Vec2& point, float aspect) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
