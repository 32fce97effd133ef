#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Both ends are inclusive, so the flat box of a Quad, with zero depth, still contains points on
// it.
bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// A default Bounds is a point at the origin, not an empty box: adding (2, 0, 0) to it gives centre
// (1, 0, 0) and extents (1, 0, 0). To leave the origin out, start with center at the first point.
void Bounds::Encapsulate(const Vec3& p) {
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::setVertices(std::vector<Vec3> v) {
    _vertices = std::move(v);
    RecalculateBounds();
    Reshaped();
}
void Mesh::setNormals(std::vector<Vec3> n) {
    _normals = std::move(n);
    Touch();
}
void Mesh::setUV(std::vector<Vec2> uv) {
    _uv = std::move(uv);
    Touch();
}
void Mesh::setColors(std::vector<Color> c) {
    _colors = std::move(c);
    Touch();
}

void Mesh::setIndices(std::vector<uint32_t> idx) {
    idx.resize(idx.size() / 3 * 3);
    const uint32_t n = static_cast<uint32_t>(_vertices.size());
    size_t out = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;
        idx[out++] = idx[i];
        idx[out++] = idx[i + 1];
        idx[out++] = idx[i + 2];
    }
    idx.resize(out);
    _indices = std::move(idx);
    Reshaped();
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _indices.clear();
    _bounds = {};
    Reshaped();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box unless the
    // mesh reaches it.
    Vec3 lo = _vertices[0], hi = _vertices[0];
    for (const Vec3& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.center = (lo + hi) * 0.5f;
    _bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(_vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const Vec3& a = _vertices[_indices[i]];
        const Vec3& b = _vertices[_indices[i + 1]];
        const Vec3& c = _vertices[_indices[i + 2]];
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
        Vec3 f = glm::cross(b - a, c - a);
        // f is not normalised: its length is twice the triangle's area, so larger triangles pull
        // the shared normal harder.
        n[_indices[i]] += f;
        n[_indices[i + 1]] += f;
        n[_indices[i + 2]] += f;
    }
    for (Vec3& v : n) {
        float len = glm::length(v);
        // A vertex that no triangle uses, or whose face normals cancel out, has length 0; it gets
        // +y instead of a division by zero.
        v = len > 0 ? v / len : Vec3(0, 1, 0);
    }
    _normals = std::move(n);
    Touch();
}

namespace {
// Appends a quad a-b-c-d (clockwise seen from its front) as two triangles.
void PushQuad(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Both triangles share the diagonal a-c and keep the quad's winding: 0, 1, 2, 3 becomes 0, 1,
    // 2 and 0, 2, 3.
    idx.insert(idx.end(), {a, b, c, a, c, d});
}

std::shared_ptr<Mesh> Build(std::string name, std::vector<Vec3> v, std::vector<Vec3> n,
                            std::vector<Vec2> uv, std::vector<uint32_t> idx) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUV(std::move(uv));
    m->setIndices(std::move(idx));
    return m;
}
std::shared_ptr<Mesh> Convex(std::shared_ptr<Mesh> m) {
    m->MarkConvex();
    return m;
}
// Appends the triangle wound clockwise as seen from the side its vertex normals point to
// ((b - a) x (c - a) along the normal). Triangles collapsed at a pole are left out.
void PushFacing(std::vector<uint32_t>& idx, const std::vector<Vec3>& v, const std::vector<Vec3>& n,
                uint32_t a, uint32_t b, uint32_t c) {
    Vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(f, f) < 1e-20f) return;
    if (glm::dot(f, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
}
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
}  // namespace

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    float hx = width * 0.5f, hy = height * 0.5f;
    // Seen from -z looking +z, x grows to the right: bottom-left, top-left, top-right,
    // bottom-right.
    std::vector<Vec3> v{{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
    std::vector<Vec3> n(4, Vec3(0, 0, -1));
    std::vector<Vec2> uv{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<uint32_t> idx;
    PushQuad(idx, 0, 1, 2, 3);
    return Convex(Build("Quad", std::move(v), std::move(n), std::move(uv), std::move(idx)));
}

std::shared_ptr<Mesh> Mesh::Cube(float size) {
    const float h = size * 0.5f;
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    // Each face: its normal and the right/up axes as seen from outside, facing it.
    struct Face {
        Vec3 normal, right, up;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        uint32_t base = static_cast<uint32_t>(v.size());
        Vec3 c = f.normal * h;
        v.push_back(c - f.right * h - f.up * h);
        v.push_back(c - f.right * h + f.up * h);
        v.push_back(c + f.right * h + f.up * h);
        v.push_back(c + f.right * h - f.up * h);
        for (int i = 0; i < 4; ++i) n.push_back(f.normal);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        PushQuad(idx, base, base + 1, base + 2, base + 3);
    }
    return Convex(Build("Cube", std::move(v), std::move(n), std::move(uv), std::move(idx)));
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int cells) {
    cells = std::clamp(cells, 1, 256);
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            float u = static_cast<float>(i) / cells, w = static_cast<float>(j) / cells;
            v.push_back({(u - 0.5f) * width, 0, (w - 0.5f) * depth});
            n.push_back({0, 1, 0});
            uv.push_back({u, w});
        }
    }
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            uint32_t a = j * row + i;
            // Seen from above (+y) with z forward (up on screen) and x right.
            PushQuad(idx, a, a + row, a + row + 1, a + 1);
        }
    }
    return Convex(Build("Plane", std::move(v), std::move(n), std::move(uv), std::move(idx)));
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings, bool insideOut) {
    segments = std::clamp(segments, 3, 1024);
    rings = std::clamp(rings, 2, 1024);
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        float vv = 1.0f - static_cast<float>(r) / rings;  // 1 at the top
        float polar = std::numbers::pi_v<float> * (1.0f - vv);
        float y = std::cos(polar), ring = std::sin(polar);
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            // Azimuth from +z towards +x. Outside: u grows to the left of an outside viewer, as
            // on a globe; inside: u grows to the right of the viewer at the centre.
            float az = insideOut ? (u - 0.5f) * kTau : (0.5f - u) * kTau;
            Vec3 dir{ring * std::sin(az), y, ring * std::cos(az)};
            v.push_back(dir * radius);
            n.push_back(insideOut ? -dir : dir);
            uv.push_back({u, vv});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    // Patch by patch of 8 x 8 cells, so consecutive triangles lie close together: a renderer
    // that draws a large mesh in runs (and leaves out the runs out of view) then leaves out most
    // of a sphere seen from inside.
    constexpr int kPatch = 8;
    for (int pr = 0; pr < rings; pr += kPatch) {
        for (int ps = 0; ps < segments; ps += kPatch) {
            for (int r = pr; r < std::min(rings, pr + kPatch); ++r) {
                for (int s = ps; s < std::min(segments, ps + kPatch); ++s) {
                    uint32_t a = r * row + s;  // upper left
                    uint32_t b = a + 1, c = a + row, d = c + 1;
                    PushFacing(idx, v, n, a, b, d);
                    PushFacing(idx, v, n, a, d, c);
                }
            }
        }
    }
    return Convex(Build(insideOut ? "SphereInside" : "Sphere", std::move(v), std::move(n),
                        std::move(uv), std::move(idx)));
}

std::shared_ptr<Mesh> Mesh::Disc(float radius, int segments) {
    segments = std::clamp(segments, 3, 1024);
    std::vector<Vec3> v{{0, 0, 0}}, n{{0, 0, -1}};
    std::vector<Vec2> uv{{0.5f, 0.5f}};
    std::vector<uint32_t> idx;
    for (int s = 0; s <= segments; ++s) {
        float a = kTau * static_cast<float>(s) / segments;  // clockwise from the top
        Vec2 p{std::sin(a), std::cos(a)};
        v.push_back({p.x * radius, p.y * radius, 0});
        n.push_back({0, 0, -1});
        uv.push_back(p * 0.5f + 0.5f);
    }
    for (int s = 0; s < segments; ++s)
        idx.insert(idx.end(), {0u, uint32_t(s + 1), uint32_t(s + 2)});
    return Convex(Build("Disc", std::move(v), std::move(n), std::move(uv), std::move(idx)));
}

std::shared_ptr<Mesh> Mesh::Ring(float innerRadius, float outerRadius, int segments) {
    segments = std::clamp(segments, 3, 1024);
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int s = 0; s <= segments; ++s) {
        float u = static_cast<float>(s) / segments;
        float a = kTau * u;
        Vec2 p{std::sin(a), std::cos(a)};
        v.push_back({p.x * innerRadius, p.y * innerRadius, 0});
        v.push_back({p.x * outerRadius, p.y * outerRadius, 0});
        n.insert(n.end(), 2, Vec3(0, 0, -1));
        uv.push_back({u, 0});
        uv.push_back({u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t i0 = 2 * s, o0 = i0 + 1, i1 = i0 + 2, o1 = i0 + 3;
        // Seen from -z the angle runs clockwise: inner0, outer0, outer1, inner1 is clockwise.
        PushQuad(idx, i0, o0, o1, i1);
    }
    return Convex(Build("Ring", std::move(v), std::move(n), std::move(uv), std::move(idx)));
}

}  // namespace engine
