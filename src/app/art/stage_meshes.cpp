/*
 * Turns a few sizes into triangle meshes for the stage. The round and extruded shapes go through
 * one local Builder: Add stores a corner and returns its index, Tri joins three indices into a
 * triangle facing a given direction, and Make moves the arrays into a mesh. Neighbouring faces
 * repeat their corners instead of sharing them, so each can carry its own normal and uv. Box takes
 * another way and rescales a ready-made cube. Angles around an axis start at +z.
 */
#include "app/art/stage_meshes.h"

#include <cmath>

namespace StageArt {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

// v, n and uv run in parallel: entry i of each describes the same corner, so they may only grow
// together, through Add. Make empties them, so a Builder serves for one mesh.
struct Builder {
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;

    uint32_t Add(Vec3 p, Vec3 normal, Vec2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // A triangle facing `outward`: wound clockwise as seen from that side.
    void Tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        // Only the sign of the dot product counts, so outward may have any length above zero. A
        // triangle without area gives zero and keeps its order.
        const Vec3 cross = glm::cross(v[b] - v[a], v[c] - v[a]);
        // Seen from its front, a triangle wound as the engine's builders wind theirs has its
        // cross product (b - a) x (c - a) pointing out of that front.
        if (glm::dot(cross, outward) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    std::shared_ptr<engine::Mesh> Make(const char* name) {
        auto m = std::make_shared<engine::Mesh>();
        m->name = name;
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUV(std::move(uv));
        m->setIndices(std::move(idx));
        m->RecalculateBounds();
        return m;
    }
};

}  // namespace

// Each segment adds four wall corners and six cap corners, ten vertices and four triangles: 48
// segments make 480 and 192. At least 3 segments are needed to enclose a volume.
std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments) {
    Builder b;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        // The last segment ends at u = 1 where the first began at 0. If they shared corners there,
        // the last strip would squeeze the whole texture in backwards.
        const float u0 = static_cast<float>(i) / segments,
                    u1 = static_cast<float>(i + 1) / segments;
        const uint32_t p0 = b.Add(d0 * radius, d0, {u0, 0}), p1 = b.Add(d1 * radius, d1, {u1, 0});
        const uint32_t p2 = b.Add(d1 * radius + Vec3(0, height, 0), d1, {u1, 1});
        const uint32_t p3 = b.Add(d0 * radius + Vec3(0, height, 0), d0, {u0, 1});
        const Vec3 mid = (d0 + d1) * 0.5f;
        b.Tri(p0, p1, p2, mid);
        b.Tri(p0, p2, p3, mid);
        // Caps: uv maps the square around the disc.
        for (float y : {0.0f, height}) {
            // The cap at y = 0 faces down, the other up. Height must be above zero, or both would
            // face down.
            const Vec3 up(0, y > 0 ? 1.0f : -1.0f, 0);
            const uint32_t c = b.Add({0, y, 0}, up, {0.5f, 0.5f});
            const uint32_t q0 =
                b.Add(d0 * radius + Vec3(0, y, 0), up, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f});
            const uint32_t q1 =
                b.Add(d1 * radius + Vec3(0, y, 0), up, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
            b.Tri(c, q0, q1, up);
        }
    }
    return b.Make("Cylinder");
}

// Cylinder's scheme with the angle running from +z towards +y. The tread's uv restarts at every
// segment, so a texture repeats once per segment.
std::shared_ptr<engine::Mesh> Wheel(float radius, float width, int segments) {
    Builder b;
    const float hw = width / 2;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 d0(0, std::sin(a0), std::cos(a0)), d1(0, std::sin(a1), std::cos(a1));
        const uint32_t p0 = b.Add(d0 * radius + Vec3(-hw, 0, 0), d0, {0, 0});
        const uint32_t p1 = b.Add(d1 * radius + Vec3(-hw, 0, 0), d1, {0, 1});
        const uint32_t p2 = b.Add(d1 * radius + Vec3(hw, 0, 0), d1, {1, 1});
        const uint32_t p3 = b.Add(d0 * radius + Vec3(hw, 0, 0), d0, {1, 0});
        const Vec3 mid = (d0 + d1) * 0.5f;
        b.Tri(p0, p1, p2, mid);
        b.Tri(p0, p2, p3, mid);
        for (float x : {-hw, hw}) {
            const Vec3 side(x > 0 ? 1.0f : -1.0f, 0, 0);
            const uint32_t c = b.Add({x, 0, 0}, side, {0.5f, 0.5f});
            const uint32_t q0 = b.Add(d0 * radius + Vec3(x, 0, 0), side, {0.5f, 0.5f});
            const uint32_t q1 = b.Add(d1 * radius + Vec3(x, 0, 0), side, {0.5f, 0.5f});
            b.Tri(c, q0, q1, side);
        }
    }
    return b.Make("Wheel");
}

std::shared_ptr<engine::Mesh> Rim(float radius, int spokes, bool facingPlusX) {
    Builder b;
    const Vec3 side(facingPlusX ? 1.0f : -1.0f, 0, 0);
    // A hub, a ring at the rim's edge, and spokes between them.
    auto ring = [&](float r0, float r1, int segments) {
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
            const Vec3 d0(0, std::sin(a0), std::cos(a0)), d1(0, std::sin(a1), std::cos(a1));
            // With r0 = 0 both inner corners meet at the centre: the first triangle has no area
            // and the second fills the wedge alone.
            const uint32_t p0 = b.Add(d0 * r0, side, {0, 0}), p1 = b.Add(d1 * r0, side, {0, 0});
            const uint32_t p2 = b.Add(d1 * r1, side, {1, 1}), p3 = b.Add(d0 * r1, side, {1, 1});
            b.Tri(p0, p1, p2, side);
            b.Tri(p0, p2, p3, side);
        }
    };
    ring(0, radius * 0.22f, 16);
    ring(radius * 0.8f, radius, 40);
    for (int s = 0; s < spokes; ++s) {
        // w is half the spoke's angle at the hub, in radians; at the edge it is 0.45 w. The spoke
        // still gets wider outwards: at radius 1 about 2 * 0.2 * sin(0.14) = 0.056 against 2 *
        // 0.82 * sin(0.063) = 0.103.
        const float a = 2 * kPi * s / spokes, w = 0.14f;
        const Vec3 d0(0, std::sin(a - w), std::cos(a - w)), d1(0, std::sin(a + w), std::cos(a + w));
        const Vec3 e0(0, std::sin(a - w * 0.45f), std::cos(a - w * 0.45f));
        const Vec3 e1(0, std::sin(a + w * 0.45f), std::cos(a + w * 0.45f));
        // Starting at 0.2, inside the hub's 0.22, and ending at 0.82, past the ring's inner 0.8,
        // leaves no gap at either end.
        const uint32_t p0 = b.Add(d0 * radius * 0.2f, side, {0, 0});
        const uint32_t p1 = b.Add(d1 * radius * 0.2f, side, {0, 0});
        const uint32_t p2 = b.Add(e1 * radius * 0.82f, side, {1, 1});
        const uint32_t p3 = b.Add(e0 * radius * 0.82f, side, {1, 1});
        b.Tri(p0, p1, p2, side);
        b.Tri(p0, p2, p3, side);
    }
    return b.Make("Rim");
}

std::shared_ptr<engine::Mesh> Box(Vec3 size) {
    auto m = engine::Mesh::Cube(1);
    std::vector<Vec3> v = m->vertices();
    // Stretching along the axes leaves the cube's faces pointing the same way, so the normals can
    // stay as long as the sizes are positive. The bounds have to be worked out again.
    for (Vec3& p : v) p *= size;
    m->setVertices(std::move(v));
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<engine::Mesh> DomeInside(float radius, int segments, int rings) {
    Builder b;
    auto at = [&](int i, int j) {
        const float a = 2 * kPi * i / segments;
        const float e = 0.5f * kPi * j / rings;  // elevation
        return Vec3(std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e));
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const Vec3 c[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            uint32_t k[4];
            for (int q = 0; q < 4; ++q) {
                // Steps round the cell in the same order as c; change both together, or uv and
                // position no longer match.
                const int ii = i + (q == 1 || q == 2), jj = j + (q >= 2);
                k[q] = b.Add(c[q] * radius, -c[q],
                             {static_cast<float>(ii) / segments, static_cast<float>(jj) / rings});
            }
            const Vec3 inward = -(c[0] + c[2]) * 0.5f;
            b.Tri(k[0], k[1], k[2], inward);
            // In the top ring both upper corners fall on the pole, so this triangle has
            // practically no area and the first one closes the dome.
            b.Tri(k[0], k[2], k[3], inward);
        }
    return b.Make("Dome");
}

std::shared_ptr<engine::Mesh> Extrude(const std::vector<ProfilePoint>& profile) {
    Builder b;
    const size_t n = profile.size();
    // Fewer than three points enclose nothing; the early return also keeps n = 0 out of the
    // divisions below.
    if (n < 3) return b.Make("Extrude");
    float cz = 0, cy = 0;
    for (const auto& p : profile) {
        cz += p.z;
        cy += p.y;
    }
    // The mean of the points lies inside a convex profile, so it can tell outwards from inwards
    // below.
    cz /= static_cast<float>(n);
    cy /= static_cast<float>(n);
    // The loop around the profile, each edge its own flat quad for crisp low-poly shading.
    for (size_t i = 0; i < n; ++i) {
        const ProfilePoint& a = profile[i];
        const ProfilePoint& c = profile[(i + 1) % n];
        const Vec3 a0(-a.halfWidth, a.y, a.z), a1(a.halfWidth, a.y, a.z);
        const Vec3 c0(-c.halfWidth, c.y, c.z), c1(c.halfWidth, c.y, c.z);
        Vec3 out(0, (a.y + c.y) * 0.5f - cy, (a.z + c.z) * 0.5f - cz);
        const Vec3 edge(0, c.y - a.y, c.z - a.z);
        // The edge's own normal in the profile plane, pointing away from the centre.
        Vec3 normal(0, -edge.z, edge.y);
        // Of the two perpendiculars, keep the outer one, whichever way round the points are
        // listed. For the edge from (z, y) = (0, 0) to (2, 0) of a 2 by 2 square, normal is (0,
        // -2, 0), out is (0, -1, 0) and the dot product 2, so it stays and becomes (0, -1, 0).
        // Neighbouring points must differ, as an edge of length zero has no direction.
        if (glm::dot(normal, out) < 0) normal = -normal;
        normal = glm::normalize(normal);
        const uint32_t p0 = b.Add(a0, normal, {0, 0}), p1 = b.Add(a1, normal, {1, 0});
        const uint32_t p2 = b.Add(c1, normal, {1, 1}), p3 = b.Add(c0, normal, {0, 1});
        b.Tri(p0, p1, p2, normal);
        b.Tri(p0, p2, p3, normal);
    }
    // The two sides, fanned from the profile's centre, leaning with the half widths.
    for (float s : {-1.0f, 1.0f}) {
        float chw = 0;
        for (const auto& p : profile) chw += p.halfWidth;
        chw /= static_cast<float>(n);
        // The normal stays straight along x even where the half widths lean, so a side is lit as
        // one flat face.
        const Vec3 side(s, 0, 0);
        const uint32_t c = b.Add({s * chw, cy, cz}, side, {0.5f, 0.5f});
        for (size_t i = 0; i < n; ++i) {
            const ProfilePoint& a = profile[i];
            const ProfilePoint& d = profile[(i + 1) % n];
            const uint32_t p0 = b.Add({s * a.halfWidth, a.y, a.z}, side, {0, 0});
            const uint32_t p1 = b.Add({s * d.halfWidth, d.y, d.z}, side, {1, 1});
            b.Tri(c, p0, p1, side);
        }
    }
    return b.Make("Extrude");
}

std::shared_ptr<engine::Mesh> CurvedPanel(float radius, float a0, float a1, float height,
                                          int segments) {
    Builder b;
    for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / segments,
                    t1 = static_cast<float>(i + 1) / segments;
        // Degrees become radians here. From -30 to 30 in 24 segments each step is 2.5 degrees, so
        // the first quad runs from -30 to -27.5.
        const float r0 = (a0 + (a1 - a0) * t0) * kPi / 180, r1 = (a0 + (a1 - a0) * t1) * kPi / 180;
        const Vec3 d0(std::sin(r0), 0, std::cos(r0)), d1(std::sin(r1), 0, std::cos(r1));
        const uint32_t p0 = b.Add(d0 * radius, -d0, {t0, 0}), p1 = b.Add(d1 * radius, -d1, {t1, 0});
        const uint32_t p2 = b.Add(d1 * radius + Vec3(0, height, 0), -d1, {t1, 1});
        const uint32_t p3 = b.Add(d0 * radius + Vec3(0, height, 0), -d0, {t0, 1});
        const Vec3 inward = -(d0 + d1) * 0.5f;
        b.Tri(p0, p1, p2, inward);
        b.Tri(p0, p2, p3, inward);
    }
    return b.Make("CurvedPanel");
}

}  // namespace StageArt
