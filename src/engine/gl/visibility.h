#pragma once
// What a draw could change on screen, decided before it is made: a renderer's box in the world,
// whether it has any area, whether it meets the view, how near it comes, and whether an opaque
// quad fills the whole view (so everything behind it stays hidden). Conservative: a draw that
// might touch a pixel is always kept.
#include "engine/core/transform.h"

namespace engine {
class Material;
class Mesh;
struct Bounds;
struct ShaderDefinition;
}  // namespace engine

namespace engine::gl {

// A box in the world: centre and three half-axes (the local box's extents through the model).
struct WorldBox {
    Vec3 center{0};
    Vec3 axes[3] = {Vec3(0), Vec3(0), Vec3(0)};
};

// The material's opacity: "_Alpha" (1 when not set), the colour's alpha, and the floats its look
// fades by. 1 without a material.
float MaterialOpacity(const Material* material, const ShaderDefinition& look);

WorldBox BoxOf(const Bounds& local, const Mat4& model);
// False when the box has collapsed to a line or a point (a zero scale): nothing to rasterise.
bool HasArea(const WorldBox& box);
// False when the box lies wholly outside one of the view's clip planes.
bool MeetsView(const WorldBox& box, const Mat4& viewProj);
// The nearest view depth (along the camera's forward axis) any point of the box reaches.
float NearestDepth(const WorldBox& box, const Mat4& view);
// The farthest view depth any point of the box reaches.
float FarthestDepth(const WorldBox& box, const Mat4& view);
// True when mesh is a rectangle of two triangles (a Quad) that faces the camera, lies wholly
// between the clip planes and covers the whole view; farthestDepth is then the greatest view
// depth of its corners.
bool FillsView(const Mesh& mesh, const Mat4& model, const Mat4& view, const Mat4& proj,
               float& farthestDepth);

}  // namespace engine::gl
