// The 3D part of a frame: renderers of one camera, their materials and the lights.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/visibility.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"

namespace engine::gl {
namespace {

constexpr int kTransparentQueueAbove = 2500;

Color TintOf(Renderer& r) {
    switch (r.kind()) {
        case RendererKind::Sprite:
            return static_cast<SpriteRenderer&>(r).color;
        case RendererKind::Text:
            return static_cast<TextMesh&>(r).color;
        default:
            return Color::white;
    }
}

HAlign AlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return HAlign::Center;
        case TextAlignment::Right:
            return HAlign::Right;
        default:
            return HAlign::Left;
    }
}

// Anchor of a block: x fraction from the left, y fraction from the top.
Vec2 AnchorFraction(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return {0, 0};
        case TextAnchor::UpperCenter:
            return {0.5f, 0};
        case TextAnchor::UpperRight:
            return {1, 0};
        case TextAnchor::MiddleLeft:
            return {0, 0.5f};
        case TextAnchor::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAnchor::MiddleRight:
            return {1, 0.5f};
        case TextAnchor::LowerLeft:
            return {0, 1};
        case TextAnchor::LowerCenter:
            return {0.5f, 1};
        case TextAnchor::LowerRight:
            return {1, 1};
    }
    return {0, 0};
}

}  // namespace

bool GlRenderer::LocalBox(Renderer& r, WorldBox& box, const Mat4& model) {
    switch (r.kind()) {
        case RendererKind::Mesh: {
            const auto& mesh = static_cast<MeshRenderer&>(r).mesh;
            if (!mesh || mesh->indices().empty()) return false;
            box = BoxOf(mesh->bounds(), model);
            return true;
        }
        case RendererKind::Sprite: {
            auto& sr = static_cast<SpriteRenderer&>(r);
            if (!sr.sprite) return false;
            const Vec2 size = sr.sprite->worldSize();
            const Vec2 min = -sr.sprite->pivot * size;
            Bounds local;
            local.center = Vec3(min + size * 0.5f, 0);
            local.extents = Vec3(size * 0.5f, 0);
            box = BoxOf(local, model);
            return true;
        }
        case RendererKind::Text:
            break;  // laid out only when drawn
    }
    return false;
}

void GlRenderer::HideBehindFullViewQuads() {
    // A quad that paints the whole view opaque at its distance hides whatever lies wholly beyond
    // it and is drawn before it; when it also writes depth (not a transparent queue), it hides
    // what comes after it too, which then fails the depth test.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    float cutAll = kNone;
    for (const Item& item : _items)
        if (item.fillsView && !item.transparent) cutAll = std::min(cutAll, item.farthest);
    float cutLater = kNone;  // from transparent-queue quads drawn after the item at hand
    bool any = cutAll != kNone;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        it->hidden = it->nearest > std::min(cutAll, cutLater);
        if (it->fillsView && it->transparent) {
            cutLater = std::min(cutLater, it->farthest);
            any = true;
        }
    }
    if (!any) return;
    const size_t before = _items.size();
    std::erase_if(_items, [](const Item& item) { return item.hidden; });
    _stats.skipped += static_cast<int>(before - _items.size());
}

void GlRenderer::DrawScene(World& world, Camera& camera, const View& view) {
    RenderRegistry& registry = RenderRegistry::For(world);
    const Mat4 viewProj = view.proj * view.view;
    _items.clear();
    for (Renderer* r : registry.renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        int layer = r->gameObject().layer();
        if (layer >= 0 && layer < 32 && !((camera.cullingMask >> layer) & 1u)) continue;
        const Material* m = r->sharedMaterial().get();
        Item item;
        item.renderer = r;
        item.model = r->transform().localToWorldMatrix();
        Vec4 inView = view.view * item.model * Vec4(0, 0, 0, 1);
        item.distance = inView.z;
        item.sortDepth = item.distance;
        bool flat = r->kind() != RendererKind::Mesh;
        item.queue =
            m ? m->renderQueue : (flat ? Material::kQueueTransparent : Material::kQueueGeometry);
        item.order = r->sortingOrder;
        const ShaderDefinition& look = LookFor(m);
        const float opacity = MaterialOpacity(m, look) * TintOf(*r).a;
        item.transparent =
            flat || item.queue > kTransparentQueueAbove || look.alwaysBlends || opacity < 0.999f;
        // Nothing that cannot change a pixel is drawn: fully faded, collapsed, out of view.
        if (opacity <= 0) {
            ++_stats.skipped;
            continue;
        }
        item.nearest = -std::numeric_limits<float>::infinity();
        WorldBox box;
        if (LocalBox(*r, box, item.model)) {
            if (!HasArea(box) || !MeetsView(box, viewProj)) {
                ++_stats.skipped;
                continue;
            }
            item.nearest = NearestDepth(box, view.view);
            if (!item.transparent) item.sortDepth = FarthestDepth(box, view.view);
        }
        item.fillsView = false;
        item.hidden = false;
        item.farthest = 0;
        // An opaque draw of a look that covers what it lies on, with no picture that could carry
        // alpha and no vertex colours, gives alpha 1 everywhere: blending it would change
        // nothing but cost a read of every pixel it covers.
        item.blends = item.transparent || !look.fillsWhenOpaque || r->kind() != RendererKind::Mesh;
        if (!item.blends) {
            const auto& mesh = static_cast<MeshRenderer&>(*r).mesh;
            const Texture2D* picture = m ? m->mainTexture().get() : nullptr;
            item.blends = (mesh && !mesh->colors().empty()) ||
                          (picture && picture->format() == TextureFormat::RGBA8);
        }
        // Fully opaque, blended or not (at alpha 1 a blend replaces what was there).
        if (opacity >= 1.0f && look.fillsWhenOpaque && !look.alwaysBlends &&
            (!m || !m->mainTexture()) && r->kind() == RendererKind::Mesh) {
            const auto& mesh = static_cast<MeshRenderer&>(*r).mesh;
            // Vertex colours could make parts of it see-through.
            item.fillsView = mesh && mesh->colors().empty() &&
                             FillsView(*mesh, item.model, view.view, view.proj, item.farthest);
        }
        _items.push_back(item);
    }
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        // Opaque near to far saves shading (the depth test drops what lies behind); near by the
        // far side of the box, so a big floor or a room around the camera comes after what stands
        // in it. Transparent far to near blends right.
        return a.transparent ? a.distance > b.distance : a.sortDepth < b.sortDepth;
    });
    HideBehindFullViewQuads();

    // Depth is for opaque draws that can hide one another or what follows them. A lone opaque
    // background draw that cannot cover itself (the movie sphere, a sky) lies behind everything
    // else by its queue, and transparent draws write no depth: such a view needs none at all.
    int opaque = 0;
    const Item* lone = nullptr;
    for (const Item& item : _items) {
        if (item.transparent) continue;
        ++opaque;
        lone = &item;
    }
    bool depth = opaque > 1;
    if (opaque == 1) {
        const auto* mesh = lone->renderer->kind() == RendererKind::Mesh
                               ? static_cast<MeshRenderer*>(lone->renderer)->mesh.get()
                               : nullptr;
        depth = lone->queue >= Material::kQueueGeometry || !mesh || !mesh->convex();
    }
    ClearView(camera, view, depth);
    _stats.depthTested += depth ? 1 : 0;

    SetLights(world, view.position, view.eye);
    depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);  // the engine's front faces wind clockwise as seen
    glCullFace(GL_BACK);
    bool blending = true;
    for (const Item& item : _items) {
        glDepthMask(item.transparent || !depth ? GL_FALSE : GL_TRUE);
        if (item.blends != blending) {
            blending = item.blends;
            blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
        DrawItem(item, view);
    }
    if (!blending) glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::QuadVertices(const Vec2& min, const Vec2& max, const Vec2& uvMin,
                              const Vec2& uvMax, const Color& c) {
    uint32_t base = static_cast<uint32_t>(_vertices.size());
    // Corners: lower left, upper left, upper right, lower right (clockwise seen from -z). The
    // normal's x and y carry the corner's place in the quad for filled 2D images.
    _vertices.push_back({{min.x, min.y, 0}, {0, 0, -1}, {uvMin.x, uvMin.y}, {c.r, c.g, c.b, c.a}});
    _vertices.push_back({{min.x, max.y, 0}, {0, 1, -1}, {uvMin.x, uvMax.y}, {c.r, c.g, c.b, c.a}});
    _vertices.push_back({{max.x, max.y, 0}, {1, 1, -1}, {uvMax.x, uvMax.y}, {c.r, c.g, c.b, c.a}});
    _vertices.push_back({{max.x, min.y, 0}, {1, 0, -1}, {uvMax.x, uvMin.y}, {c.r, c.g, c.b, c.a}});
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void GlRenderer::DrawItem(const Item& item, const View& view) {
    Renderer& r = *item.renderer;
    const Material* m = r.sharedMaterial().get();
    Mat4 viewProj = view.proj * view.view;
    switch (r.kind()) {
        case RendererKind::Mesh: {
            auto& mr = static_cast<MeshRenderer&>(r);
            const GpuMesh* gpu = _resources->Mesh(mr.mesh);
            if (!gpu) return;
            ApplyMaterial(ShaderFor(m), m, Color::white, 0, false);
            SetModel(item.model, viewProj);
            glEnable(GL_CULL_FACE);
            glBindVertexArray(gpu->vao);
            if (gpu->chunks.empty()) {
                glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
                _stats.meshTriangles += gpu->indexCount / 3;
            } else {
                // Only the runs of triangles the view meets, neighbours drawn together.
                GLsizei first = 0, count = 0;
                auto flush = [&] {
                    if (count == 0) return;
                    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) *
                                                                 sizeof(uint32_t)));
                    _stats.meshTriangles += count / 3;
                    count = 0;
                };
                for (const GpuMesh::Chunk& c : gpu->chunks) {
                    if (!MeetsView(BoxOf(c.bounds, item.model), viewProj)) {
                        flush();
                        continue;
                    }
                    if (count == 0) first = c.first;
                    count += c.count;
                }
                flush();
            }
            glBindVertexArray(0);
            ++_stats.drawCalls;
            return;
        }
        case RendererKind::Sprite: {
            auto& sr = static_cast<SpriteRenderer&>(r);
            if (!sr.sprite) return;
            const Sprite& s = *sr.sprite;
            Vec2 size = s.worldSize();
            Vec2 min = -s.pivot * size;
            Vec2 max = min + size;
            Rect uv = s.uvRect();
            Vec2 uvMin{uv.x, uv.y}, uvMax{uv.xMax(), uv.yMax()};
            if (sr.flipX) std::swap(uvMin.x, uvMax.x);
            if (sr.flipY) std::swap(uvMin.y, uvMax.y);
            _vertices.clear();
            _indices.clear();
            QuadVertices(min, max, uvMin, uvMax, Color::white);
            GLuint tex = _resources->Texture(s.texture);
            ApplyMaterial(ShaderFor(m), m, sr.color, tex, true);
            SetModel(item.model, viewProj);
            glDisable(GL_CULL_FACE);
            _resources->DrawStream(_vertices, _indices);
            ++_stats.drawCalls;
            return;
        }
        case RendererKind::Text: {
            auto& tm = static_cast<TextMesh&>(r);
            if (!_fonts.Ready() || tm.text.empty() || !EnsureTextShader()) return;
            float lineHeight =
                static_cast<float>(tm.fontSize > 0 ? tm.fontSize : 13) * tm.characterSize / 10.0f;
            const TextLayout& layout =
                _textMeshLayouts.For(tm, lineHeight, AlignOf(tm.alignment), _fonts);
            Vec2 a = AnchorFraction(tm.anchor);
            float alignShift = tm.alignment == TextAlignment::Center  ? 0.5f
                               : tm.alignment == TextAlignment::Right ? 1.0f
                                                                      : 0.0f;
            Vec2 shift{(alignShift - a.x) * layout.size.x, a.y * layout.size.y};
            glDisable(GL_CULL_FACE);
            if (!layout.quads.empty() || layout.colorQuads.empty()) {
                _vertices.clear();
                _indices.clear();
                for (const GlyphQuad& q : layout.quads)
                    QuadVertices(q.min + shift, q.max + shift, q.uvMin, q.uvMax, Color::white);
                ApplyMaterial(_textShader, m, tm.color, 0, true);
                glActiveTexture(GL_TEXTURE0);
                _fonts.Bind();
                SetModel(item.model, viewProj);
                _resources->DrawStream(_vertices, _indices);
                ++_stats.drawCalls;
            }
            DrawColorGlyphs(layout.colorQuads, shift, m, tm.color, item.model, viewProj);
            return;
        }
    }
}

}  // namespace engine::gl
