#include "app/art/curved_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace Scene {

std::shared_ptr<engine::Mesh> CurvedScreenMesh(float aspect) {
    using engine::Vec2;
    using engine::Vec3;
    constexpr int kColumns = 64;  // enough that the curve reads as smooth
    constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
    aspect = std::clamp(aspect, 0.1f, 10.0f);
    float span = kCurvedScreenDegrees * kDegree;
    float height = kCurvedScreenRadius * span / aspect;
    const float maxHeight =
        2 * kCurvedScreenRadius * std::tan(kCurvedScreenMaxHeightDegrees * 0.5f * kDegree);
    if (height > maxHeight) {
        // A tall picture: keep its height in view and narrow the arc to keep its shape.
        height = maxHeight;
        span = height * aspect / kCurvedScreenRadius;
    }
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int c = 0; c <= kColumns; ++c) {
        const float u = static_cast<float>(c) / kColumns;
        const float az = (u - 0.5f) * span;  // from ahead (+z) towards +x, the viewer's right
        const Vec3 dir{std::sin(az), 0, std::cos(az)};
        for (int row = 0; row < 2; ++row) {
            const float top = static_cast<float>(row);  // 0 bottom, 1 top
            v.push_back(dir * kCurvedScreenRadius + Vec3(0, (top - 0.5f) * height, 0));
            n.push_back(-dir);
            uv.push_back({u, top});
        }
    }
    for (uint32_t c = 0; c < kColumns; ++c) {
        const uint32_t a = c * 2, b = a + 1, d = a + 3,
                       e = a + 2;  // bottom, top, next top, next bottom
        // Wound clockwise as seen from the centre ((b - a) x (c - a) along the inward normal).
        for (auto [p, q, r] : {std::tuple{a, b, d}, std::tuple{a, d, e}}) {
            const Vec3 f = glm::cross(v[q] - v[p], v[r] - v[p]);
            if (glm::dot(f, n[p]) < 0) std::swap(q, r);
            idx.insert(idx.end(), {p, q, r});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "CurvedScreen";
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setUV(std::move(uv));
    mesh->setIndices(std::move(idx));
    return mesh;
}

}  // namespace Scene
