#include "engine/gl/visibility.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_library.h"

namespace engine::gl {

float MaterialOpacity(const Material* m, const ShaderDefinition& look) {
    if (!m) return 1;
    float a = m->HasFloat("_Alpha") ? m->GetFloat("_Alpha") : 1.0f;
    a *= m->GetColor("_Color").a;
    for (const std::string& name : look.opacityFloats)
        if (m->HasFloat(name)) a *= m->GetFloat(name);
    return a;
}

WorldBox BoxOf(const Bounds& local, const Mat4& model) {
    WorldBox box;
    box.center = Vec3(model * Vec4(local.center, 1));
    for (int i = 0; i < 3; ++i) box.axes[i] = Vec3(model[i]) * local.extents[i];
    return box;
}

bool HasArea(const WorldBox& b) {
    // Rank two or more: some pair of half-axes spans a parallelogram.
    const Vec3 c01 = glm::cross(b.axes[0], b.axes[1]);
    const Vec3 c12 = glm::cross(b.axes[1], b.axes[2]);
    const Vec3 c02 = glm::cross(b.axes[0], b.axes[2]);
    return glm::dot(c01, c01) > 0 || glm::dot(c12, c12) > 0 || glm::dot(c02, c02) > 0;
}

bool MeetsView(const WorldBox& b, const Mat4& m) {
    // The clip planes from the rows of the view-projection matrix (inside: dot >= 0).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 w = row(3);
    const Vec4 planes[6] = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        float reach = 0;
        for (const Vec3& a : b.axes) reach += std::abs(glm::dot(n, a));
        if (glm::dot(n, b.center) + p.w < -reach) return false;
    }
    return true;
}

float NearestDepth(const WorldBox& b, const Mat4& view) {
    // View space looks down +z.
    const Vec3 forward(view[0][2], view[1][2], view[2][2]);
    float depth = glm::dot(forward, b.center) + view[3][2];
    for (const Vec3& a : b.axes) depth -= std::abs(glm::dot(forward, a));
    return depth;
}

float FarthestDepth(const WorldBox& b, const Mat4& view) {
    const Vec3 forward(view[0][2], view[1][2], view[2][2]);
    float depth = glm::dot(forward, b.center) + view[3][2];
    for (const Vec3& a : b.axes) depth += std::abs(glm::dot(forward, a));
    return depth;
}

bool FillsView(const Mesh& mesh, const Mat4& model, const Mat4& view, const Mat4& proj,
               float& farthestDepth) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    if (v.size() != 4 || idx.size() != 6) return false;
    const Bounds& bounds = mesh.bounds();
    // Flat along exactly one axis; the other two span the rectangle.
    int flat = -1, flats = 0;
    for (int i = 0; i < 3; ++i) {
        if (bounds.extents[i] == 0) {
            flat = i;
            ++flats;
        }
    }
    if (flats != 1) return false;
    const int ua = (flat + 1) % 3, ub = (flat + 2) % 3;
    // Each vertex at a distinct corner: corner code bit 0 for the high side of ua, bit 1 of ub.
    int cornerOf[4];
    int seen = 0;
    auto side = [&](const Vec3& p, int axis, bool& high) {
        const float d = p[axis] - bounds.center[axis];
        const float e = bounds.extents[axis];
        if (std::abs(std::abs(d) - e) > e * 1e-4f) return false;
        high = d > 0;
        return true;
    };
    for (int i = 0; i < 4; ++i) {
        bool ha = false, hb = false;
        if (!side(v[i], ua, ha) || !side(v[i], ub, hb)) return false;
        cornerOf[i] = (ha ? 1 : 0) | (hb ? 2 : 0);
        seen |= 1 << cornerOf[i];
    }
    if (seen != 0xF) return false;
    // Two triangles sharing a diagonal (two opposite corners) cover the rectangle.
    int shared[2], n = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (idx[i] == idx[j] && n < 2) shared[n++] = static_cast<int>(idx[i]);
    if (n != 2 || (cornerOf[shared[0]] ^ cornerOf[shared[1]]) != 3) return false;
    for (uint32_t i : idx)
        if (i >= 4) return false;

    const Mat4 mvp = proj * view * model;
    Vec2 ndc[4];
    farthestDepth = 0;
    // Corners in order around the rectangle: 0, 1, 3, 2 in corner codes.
    const int ring[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
        int vi = 0;
        while (cornerOf[vi] != ring[k]) ++vi;
        const Vec4 clip = mvp * Vec4(v[static_cast<size_t>(vi)], 1);
        // Wholly between the near and far planes, so clipping cuts nothing off.
        if (clip.w <= 0 || clip.z < -clip.w || clip.z > clip.w) return false;
        ndc[k] = Vec2(clip) / clip.w;
        const Vec4 inView = view * model * Vec4(v[static_cast<size_t>(vi)], 1);
        farthestDepth = k == 0 ? inView.z : std::max(farthestDepth, inView.z);
    }
    // Front faces wind clockwise on screen (the renderer culls back faces).
    auto cross2 = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    {
        const Vec2 a = Vec2(mvp * Vec4(v[idx[0]], 1)) / (mvp * Vec4(v[idx[0]], 1)).w;
        const Vec2 b = Vec2(mvp * Vec4(v[idx[1]], 1)) / (mvp * Vec4(v[idx[1]], 1)).w;
        const Vec2 c = Vec2(mvp * Vec4(v[idx[2]], 1)) / (mvp * Vec4(v[idx[2]], 1)).w;
        if (cross2(b - a, c - a) >= 0) return false;
    }
    // The view's corners inside the projected (convex) quad, whichever way round it runs.
    const float turn = cross2(ndc[1] - ndc[0], ndc[2] - ndc[1]) > 0 ? 1.0f : -1.0f;
    for (Vec2 p : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)}) {
        for (int k = 0; k < 4; ++k) {
            const Vec2 e = ndc[(k + 1) % 4] - ndc[k];
            if (turn * cross2(e, p - ndc[k]) < 0) return false;
        }
    }
    return true;
}

}  // namespace engine::gl
