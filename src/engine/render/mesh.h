#pragma once
// Triangle geometry: positions, normals, texture coordinates, optional colours and indices.
// The builders follow the engine frame (left-handed, y up, z forward); front faces wind clockwise
// seen from the side they face. Every change through the setters bumps revision().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/color.h"

namespace engine {

// An axis-aligned box by centre and extents (half size).
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(const Vec3& p) const;
    void Encapsulate(const Vec3& p);
};

class Mesh {
  public:
    std::string name;

    const std::vector<Vec3>& vertices() const { return _vertices; }
    const std::vector<Vec3>& normals() const { return _normals; }
    const std::vector<Vec2>& uv() const { return _uv; }
    const std::vector<Color>& colors() const { return _colors; }  // empty: white
    const std::vector<uint32_t>& indices() const { return _indices; }
    size_t triangleCount() const { return _indices.size() / 3; }

    void setVertices(std::vector<Vec3> v);
    void setNormals(std::vector<Vec3> n);
    void setUV(std::vector<Vec2> uv);
    void setColors(std::vector<Color> c);
    // Indices past the vertex count are dropped with their triangle.
    void setIndices(std::vector<uint32_t> i);
    void Clear();

    const Bounds& bounds() const { return _bounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles.
    void RecalculateNormals();
    uint64_t revision() const { return _revision; }
    // No two of its front faces ever cover the same pixel (a flat shape, or a closed convex one
    // with its back faces culled), so it needs no depth test against itself. The builders of such
    // shapes say so; new positions or indices take it back.
    bool convex() const { return _convex; }
    void MarkConvex() { _convex = true; }

    // --- builders ---
    // A w x h rectangle in the XY plane, centred, facing -z (towards a camera looking down +z).
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    // A cube of the given edge length, centred, faces outward.
    static std::shared_ptr<Mesh> Cube(float size = 1);
    // A width x depth rectangle in the XZ plane facing +y, split in cells.
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int cells = 10);
    // A UV sphere: segments around, rings from pole to pole. insideOut faces the triangles
    // inward and mirrors u, so an equirectangular picture reads correctly from the centre
    // (u = 0.5 straight ahead along +z, growing to the right; v = 1 at the top).
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 48, int rings = 24,
                                        bool insideOut = false);
    // A filled circle in the XY plane facing -z; uv maps the square around it.
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 48);
    // An annulus in the XY plane facing -z. u runs 0..1 clockwise from the top (12 o'clock),
    // v runs 0 at the inner edge to 1 at the outer, so a shader can cut it at "_Progress".
    static std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, int segments = 64);

  private:
    void Touch() { ++_revision; }
    void Reshaped() {
        _convex = false;
        Touch();
    }

    std::vector<Vec3> _vertices;
    std::vector<Vec3> _normals;
    std::vector<Vec2> _uv;
    std::vector<Color> _colors;
    std::vector<uint32_t> _indices;
    Bounds _bounds;
    uint64_t _revision = 1;
    bool _convex = false;
};

}  // namespace engine
