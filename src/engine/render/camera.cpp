/*
 * Picks the main camera and derives view and projection matrices and viewport rays from a camera's
 * transform and lens fields. Enabled cameras are listed in their world's RenderRegistry, which
 * main() searches, falling back to the first one listed.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    const auto& cams = RenderRegistry::For(*w).cameras();
    for (Camera* c : cams) {
        if (c->isMainCamera) return c;
    }
    return cams.empty() ? nullptr : cams.front();
}

Mat4 Camera::worldToCameraMatrix() const {
    // Rigid part only: the camera's scale does not distort the view.
    Quat r = transform().rotation();
    Vec3 p = transform().position();
    Mat4 m = glm::mat4_cast(glm::conjugate(r));
    // Translate multiplies on the right, so a point is first moved by -p and then turned by the
    // inverse rotation.
    return glm::translate(m, -p);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // View space looks down +z; flip z into OpenGL's right-handed clip convention.
    Mat4 proj = glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f,
                                 nearClipPlane, farClipPlane);
    return proj * glm::scale(Mat4(1), Vec3(1, 1, -1));
}

Vec3 Camera::ViewportPointToDirection(const Vec2& point, float aspect) const {
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Maps 0..1 to -1..1, so (0.5, 0.5) looks straight ahead along +z.
    Vec3 local{(point.x * 2 - 1) * t * aspect, (point.y * 2 - 1) * t, 1};
    return glm::normalize(transform().rotation() * local);
}

void Camera::OnEnable() {
    RenderRegistry::For(world()).Add(this);
}
void Camera::OnDisable() {
    RenderRegistry::For(world()).Remove(this);
}

}  // namespace engine
