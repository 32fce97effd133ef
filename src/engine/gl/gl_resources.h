#pragma once
// GPU copies of textures and meshes, uploaded on first use and again when their revision
// changes; copies of objects that are gone are dropped by Purge. A texture whose size and format
// stay goes up into the storage it has (a sub-image upload, rows at the texture's stride), so a
// video frame costs one copy of its planes and no allocation; planes a texture shows from
// external memory are read from there and released once uploaded. Plus one streaming buffer for
// geometry made per frame (sprites, text, 2D elements).
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/gl/gl_calls.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"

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

struct TextureStats {
    int64_t allocations = 0;  // storage made for a texture (first upload, new size or format)
    int64_t updates = 0;      // uploads into existing storage
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // A large mesh also goes in runs of consecutive triangles, each with its own box, so a view
    // that sees only part of it (the movie sphere from inside) draws only the runs it meets.
    struct Chunk {
        Bounds bounds;
        GLsizei first = 0;  // first index
        GLsizei count = 0;  // indices
    };
    std::vector<Chunk> chunks;  // empty: drawn whole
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
    size_t meshCount() const { return _meshes.size(); }
    const TextureStats& textureStats() const { return _textureStats; }

  private:
    struct TexEntry {
        std::weak_ptr<Texture2D> source;
        GLuint id = 0;
        uint64_t revision = 0;
        int width = 0, height = 0;
        int format = -1;
        GLint filter = 0, wrap = 0;
    };
    void Upload(TexEntry& e, const Texture2D& texture);
    struct MeshEntry {
        std::weak_ptr<engine::Mesh> source;
        GpuMesh gpu;
        uint64_t revision = 0;
    };
    std::unordered_map<const Texture2D*, TexEntry> _textures;
    std::unordered_map<const engine::Mesh*, MeshEntry> _meshes;
    GLuint _white = 0;
    bool _immutableStorage = false;
    TextureStats _textureStats;
    GLuint _streamVao = 0, _streamVbo = 0, _streamIbo = 0;
    std::vector<Vertex> _scratch;
};

void SetupVertexLayout();

}  // namespace engine::gl
