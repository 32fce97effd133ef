#pragma once
// GPU copies of textures and meshes, uploaded on first use and again when their revision
// changes; copies of objects that are gone are dropped by Purge. Plus one streaming buffer for
// geometry made per frame (sprites, text, 2D elements).
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/color.h"

namespace engine {
class Texture2D;
class Mesh;
}  // namespace engine

namespace engine::gl {

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

class GlResources {
  public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // 0 for a null or empty texture.
    GLuint Texture(const std::shared_ptr<Texture2D>& texture);
    const GpuMesh* Mesh(const std::shared_ptr<engine::Mesh>& mesh);
    // A 1x1 white texture for untextured draws.
    GLuint white() const { return _white; }

    // Uploads vertices and indices to the streaming buffer and draws them as triangles.
    void DrawStream(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
    // Drops the copies of textures and meshes that no longer exist.
    void Purge();
    size_t textureCount() const { return _textures.size(); }

  private:
    struct TexEntry {
        std::weak_ptr<Texture2D> source;
        GLuint id = 0;
        uint64_t revision = 0;
    };
    struct MeshEntry {
        std::weak_ptr<engine::Mesh> source;
        GpuMesh gpu;
        uint64_t revision = 0;
    };
    std::unordered_map<const Texture2D*, TexEntry> _textures;
    std::unordered_map<const engine::Mesh*, MeshEntry> _meshes;
    GLuint _white = 0;
    GLuint _streamVao = 0, _streamVbo = 0, _streamIbo = 0;
    std::vector<Vertex> _scratch;
};

void SetupVertexLayout();

}  // namespace engine::gl
