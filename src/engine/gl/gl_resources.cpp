/*
 * Keeps GL copies of textures and meshes in step with the engine's own objects, and owns the white
 * texture and the stream buffers. Each cache is keyed by the object's raw address; an entry also
 * holds a weak pointer and the revision last uploaded, and a lookup uploads again when either no
 * longer matches. Texture hands the pixel work to Upload, and Mesh interleaves its arrays into
 * Vertex records before cutting large meshes into runs. Entries of objects that are gone stay
 * until Purge removes them. All of it, constructor and destructor included, needs the GL context
 * current.
 */
#include "engine/gl/gl_resources.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/mesh.h"
#include "engine/render/texture2d.h"

namespace engine::gl {

// Records the Vertex layout in the bound vertex array. glVertexAttribPointer captures whatever
// buffer is bound to GL_ARRAY_BUFFER, so both the vertex array and its vertex buffer must be bound
// first. Locations 0 to 3 match aPos, aNormal, aUV and aColor in the scene vertex shader; with 12
// floats the stride is 48 bytes and the offsets are 0, 12, 24 and 32.
void SetupVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
}

GlResources::GlResources() {
    // glTexStorage2D is core from GL 4.2; below that the extension has to offer it, or Upload
    // falls back to glTexImage2D.
    _immutableStorage =
        epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter reads mipmaps, and with this single level the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &_streamVao);
    glGenBuffers(1, &_streamVbo);
    glGenBuffers(1, &_streamIbo);
    glBindVertexArray(_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
    // The index buffer binding is part of the vertex array's state, so it is made while that array
    // is bound. DrawStream relies on this and never binds the index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _streamIbo);
    SetupVertexLayout();
    glBindVertexArray(0);
}

GlResources::~GlResources() {
    for (auto& [k, e] : _textures) glDeleteTextures(1, &e.id);
    for (auto& [k, e] : _meshes) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vbo);
        glDeleteBuffers(1, &e.gpu.ibo);
    }
    glDeleteTextures(1, &_white);
    glDeleteVertexArrays(1, &_streamVao);
    glDeleteBuffers(1, &_streamVbo);
    glDeleteBuffers(1, &_streamIbo);
}

namespace {
struct GlFormat {
    GLenum internal, format;
};
// Pairs the sized format of the storage with the layout of the pixels handed in. RGBA8 leaves the
// switch for the shared return, which also serves any value outside the enum.
GlFormat GlFormatOf(TextureFormat f) {
    switch (f) {
        case TextureFormat::R8:
            return {GL_R8, GL_RED};
        case TextureFormat::RG8:
            return {GL_RG8, GL_RG};
        case TextureFormat::RGBA8:
            break;
    }
    return {GL_RGBA8, GL_RGBA};
}
}  // namespace

// Sends the pixels and leaves the texture bound, which Texture needs for the parameter calls that
// follow. The caller has already checked that the pixel data covers all rows.
void GlResources::Upload(TexEntry& e, const Texture2D& t) {
    const TextureFormat format = t.format();
    const GlFormat gf = GlFormatOf(format);
    const bool sameStorage = e.id && e.width == t.width() && e.height == t.height() &&
                             e.format == static_cast<int>(format);
    if (!sameStorage && e.id && _immutableStorage) {
        // Fixed-size storage cannot change shape: a new size gets a new texture.
        glDeleteTextures(1, &e.id);
        e.id = 0;
    }
    if (!e.id) {
        glGenTextures(1, &e.id);
        // 0 is no valid GL filter or wrap value, so Texture sees a difference and sets both on the
        // new object.
        e.filter = e.wrap = 0;
    }
    glBindTexture(GL_TEXTURE_2D, e.id);
    // With GL's default alignment of 4, a tightly packed R8 row 3 pixels wide would be read as if
    // it took 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int bpp = BytesPerPixel(format);
    const bool packed = t.rowStride() == t.width() * bpp;
    // GL counts the row length in pixels, not bytes: an RGBA8 stride of 1024 bytes becomes 256,
    // even if the picture is only 200 wide.
    if (!packed) glPixelStorei(GL_UNPACK_ROW_LENGTH, t.rowStride() / bpp);
    if (sameStorage) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), gf.format, GL_UNSIGNED_BYTE,
                        t.pixelData().data());
        ++_textureStats.updates;
    } else {
        if (_immutableStorage) {
            glTexStorage2D(GL_TEXTURE_2D, 1, gf.internal, t.width(), t.height());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), gf.format,
                            GL_UNSIGNED_BYTE, t.pixelData().data());
        } else {
            // Only level 0 exists, so the level range is cut to it; otherwise a mipmapping filter
            // would find the texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gf.internal), t.width(), t.height(),
                         0, gf.format, GL_UNSIGNED_BYTE, t.pixelData().data());
        }
        ++_textureStats.allocations;
        e.width = t.width();
        e.height = t.height();
        e.format = static_cast<int>(format);
    }
    // Unpack state belongs to the context, not the texture. Left set, it would skew the next
    // upload that expects tight rows.
    if (!packed) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Returns the texture bound to the active unit, uploading first if needed. A result of 0 means
// nothing was bound, so the caller must bind something else, such as white().
GLuint GlResources::Texture(const std::shared_ptr<Texture2D>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
    auto found = _textures.find(texture.get());
    // The same address may now hold another texture: the weak pointer tells.
    const bool current = found != _textures.end() && found->second.id &&
                         found->second.revision == texture->revision() &&
                         found->second.source.lock() == texture;
    if (!current) {
        // The last row needs only its visible pixels, not a full stride: RGBA8, 200 wide, 3 high
        // with a stride of 1024 needs 2 * 1024 + 800 = 2848 bytes. Failing here, before the map is
        // touched, adds no empty entry.
        const size_t bpp = static_cast<size_t>(BytesPerPixel(texture->format()));
        // Also a picture released after an upload to another cache: nothing left to send.
        if (texture->pixelData().size() <
            static_cast<size_t>(texture->rowStride()) * static_cast<size_t>(texture->height() - 1) +
                static_cast<size_t>(texture->width()) * bpp)
            return 0;
    }
    TexEntry& e = found != _textures.end() ? found->second : _textures[texture.get()];
    if (!current) {
        Upload(e, *texture);
        e.revision = texture->revision();
        e.source = texture;
        // glTexSubImage2D has copied the rows by the time it returns: memory the texture shows
        // without owning it (a decoded picture) goes back to its owner now.
        if (texture->hasExternalPixels()) texture->ReleaseExternalPixels();
    } else {
        glBindTexture(GL_TEXTURE_2D, e.id);
    }
    // Filter and wrap are compared on each call, apart from the revision, so changing them costs a
    // parameter call but no upload.
    GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (e.filter != filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        e.filter = filter;
    }
    if (e.wrap != wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.wrap = wrap;
    }
    return e.id;
}

namespace {

// Below this many triangles a mesh is drawn whole: testing its parts would cost more than the
// triangles they save.
constexpr size_t kChunkedFromTriangles = 1024;
// 128 triangles are 384 indices, so a mesh right at the threshold of 1024 gets 8 runs.
constexpr size_t kTrianglesPerChunk = 128;

// Clearing comes before the size test, so a mesh that shrank below the threshold keeps no runs
// from its former shape. The last run takes what is left: 3300 indices give 8 runs of 384 and one
// of 228.
void MakeChunks(const engine::Mesh& mesh, std::vector<GpuMesh::Chunk>& chunks) {
    chunks.clear();
    const auto& idx = mesh.indices();
    const auto& v = mesh.vertices();
    if (mesh.triangleCount() < kChunkedFromTriangles) return;
    for (size_t first = 0; first < idx.size(); first += kTrianglesPerChunk * 3) {
        const size_t end = std::min(idx.size(), first + kTrianglesPerChunk * 3);
        GpuMesh::Chunk c;
        c.first = static_cast<GLsizei>(first);
        c.count = static_cast<GLsizei>(end - first);
        // Starting from a vertex of the run, not from zero, keeps the origin out of the box.
        Vec3 lo = v[idx[first]], hi = lo;
        for (size_t i = first; i < end; ++i) {
            lo = glm::min(lo, v[idx[i]]);
            hi = glm::max(hi, v[idx[i]]);
        }
        c.bounds.center = (lo + hi) * 0.5f;
        c.bounds.extents = (hi - lo) * 0.5f;
        chunks.push_back(c);
    }
}

}  // namespace

// The pointer leads into the map, whose elements stay put when it grows, so it holds until Purge
// drops the entry or this object dies. A later upload rewrites what it points to.
const GpuMesh* GlResources::Mesh(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->indices().empty() || mesh->vertices().empty()) return nullptr;
    MeshEntry& e = _meshes[mesh.get()];
    // Another mesh now lives at this address. The GL names are kept, and revision 0 forces new
    // contents into them; this, like the first upload, relies on meshes reporting a revision other
    // than 0.
    if (e.gpu.vao && e.source.lock() != mesh) e.revision = 0;
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ibo);
        glBindVertexArray(e.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
        // Needed once only: the attributes refer to the buffer's name, so they survive each later
        // glBufferData.
        SetupVertexLayout();
        glBindVertexArray(0);
    }
    if (e.revision != mesh->revision()) {
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& uv = mesh->uv();
        const auto& col = mesh->colors();
        _scratch.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            Vertex& out = _scratch[i];
            // Attribute arrays may be shorter than the positions: with 4 vertices and 2 colours,
            // the last two vertices turn white.
            Vec3 nn = i < n.size() ? n[i] : Vec3(0, 0, -1);
            Vec2 tt = i < uv.size() ? uv[i] : Vec2(0);
            Color cc = i < col.size() ? col[i] : Color::white;
            out = {{v[i].x, v[i].y, v[i].z},
                   {nn.x, nn.y, nn.z},
                   {tt.x, tt.y},
                   {cc.r, cc.g, cc.b, cc.a}};
        }
        // Binding the vertex array also selects this mesh's index buffer, the target of the second
        // glBufferData.
        glBindVertexArray(e.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(Vertex)),
                     _scratch.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
                     mesh->indices().data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        e.gpu.indexCount = static_cast<GLsizei>(mesh->indices().size());
        MakeChunks(*mesh, e.gpu.chunks);
        e.revision = mesh->revision();
        e.source = mesh;
    }
    return &e.gpu;
}

// Draws with whatever program, textures and state the caller has set; the contents last only until
// the next call replaces them.
void GlResources::DrawStream(const std::vector<Vertex>& vertices,
                             const std::vector<uint32_t>& indices) {
    if (vertices.empty() || indices.empty()) return;
    glBindVertexArray(_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
    // Orphan the old store so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// Deletes the GL names before erasing, since the entry holds them. Pointers that Mesh returned for
// the dropped meshes are invalid afterwards.
void GlResources::Purge() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.gpu.vao);
            glDeleteBuffers(1, &it->second.gpu.vbo);
            glDeleteBuffers(1, &it->second.gpu.ibo);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
