// The 3D part of a frame: renderers of one camera, their materials and the lights.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"

namespace engine::gl {
namespace {

constexpr int TRANSPARENT_QUEUE_ABOVE = 2500;

float MaterialAlpha(const Material* m) {
    if (!m) return 1;
    float a = m->HasFloat("_Alpha") ? m->GetFloat("_Alpha") : 1.0f;
    a *= m->GetColor("_Color").a;
    // The dome's twinkle fades it through "_SubAlpha" alone.
    ShaderMode mode;
    if (m->HasFloat("_SubAlpha") && ModeForShader(m->shader(), mode) && mode == ShaderMode::Dome)
        a *= m->GetFloat("_SubAlpha");
    return a;
}

// Shaders whose picture is partly see-through whatever the material's alpha: the progress ring's
// unfilled rest is faint.
bool AlwaysBlends(const Material* m) {
    ShaderMode mode;
    return m && ModeForShader(m->shader(), mode) && mode == ShaderMode::ProgressRing;
}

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

ShaderMode GlRenderer::ModeOf(const Material* material, ShaderMode fallback) {
    if (!material) return fallback;
    ShaderMode mode;
    if (ModeForShader(material->shader(), mode)) return mode;
    if (_warnedShaders.insert(material->shader()).second)
        Log::Warning(Fmt("unknown shader {0}; drawn unlit", material->shader()));
    return ShaderMode::Unlit;
}

void GlRenderer::ApplyMaterial(const Material* m, ShaderMode fallback, const Color& tint,
                               GLuint texOverride, bool overrideTex) {
    const SceneProgram& p = _scene;
    ShaderMode mode = ModeOf(m, fallback);
    glUniform1i(p.mode, static_cast<int>(mode));
    Color c = (m ? m->GetColor("_Color") : Color::white) * tint;
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    auto f = [m](std::string_view name, float def) {
        return (m && m->HasFloat(name)) ? m->GetFloat(name) : def;
    };
    auto col = [m](std::string_view name, const Color& def) {
        return (m && m->HasColor(name)) ? m->GetColor(name) : def;
    };
    glUniform1f(p.alpha, f("_Alpha", 1));
    GLuint tex = overrideTex ? texOverride : (m ? _resources->Texture(m->mainTexture()) : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : _resources->white());
    glUniform1i(p.hasTex, tex ? 1 : 0);
    Vec2 st = m ? m->GetTextureScale("_MainTex") : Vec2(1);
    Vec2 off = m ? m->GetTextureOffset("_MainTex") : Vec2(0);
    glUniform4f(p.texST, st.x, st.y, off.x, off.y);
    glUniform1f(p.overlay, f("_Overlay", 0));
    glUniform1f(p.checked, f("_Checked", 0));
    Color cc = col("_CheckedColor", Color(0.45f, 0.75f, 1.0f, 1));
    glUniform4f(p.checkedColor, cc.r, cc.g, cc.b, cc.a);
    Color fc = col("_FrameColor", Color::white);
    glUniform4f(p.frameColor, fc.r, fc.g, fc.b, fc.a);
    glUniform1f(p.frameWidth, std::clamp(f("_FrameWidth", 0.04f), 0.0f, 0.45f));
    glUniform1f(p.newFlag, f("_NewFlag", 0));
    glUniform1f(p.progress, f("_Progress", 0));
    Color bc = col("_BackColor", Color(1, 1, 1, 0.2f));
    glUniform4f(p.backColor, bc.r, bc.g, bc.b, bc.a);
    glUniform1f(p.subAlpha, f("_SubAlpha", 1));
    glUniform1f(p.mask, f("_Mask", 1));
    glUniform1f(p.glossiness, f("_Glossiness", 0.5f));
    Color e = (m && m->IsKeywordEnabled("_EMISSION")) ? col("_EmissionColor", Color::black)
                                                      : Color::black;
    glUniform3f(p.emission, e.r, e.g, e.b);

    bool yuv = false;
    if (m && mode == ShaderMode::VideoSphere) {
        GLuint y = _resources->Texture(m->GetTexture("_TexY"));
        GLuint u = y ? _resources->Texture(m->GetTexture("_TexU")) : 0;
        GLuint v = u ? _resources->Texture(m->GetTexture("_TexV")) : 0;
        if (y && u && v) {
            yuv = true;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, y);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, u);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, v);
            glActiveTexture(GL_TEXTURE0);
        }
    }
    glUniform1i(p.hasYuv, yuv ? 1 : 0);
    glUniform3f(p.fill, -1, 1, 1);
}

void GlRenderer::SetModel(const Mat4& model, const Mat4& viewProj) {
    Mat4 mvp = viewProj * model;
    glUniformMatrix4fv(_scene.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(_scene.model, 1, GL_FALSE, glm::value_ptr(model));
    glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(_scene.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
}

void GlRenderer::SetLights(World& world, const Vec3& cameraPos) {
    RenderRegistry& registry = RenderRegistry::For(world);
    const Color& amb = registry.settings.ambientLight;
    glUniform3f(_scene.ambient, amb.r, amb.g, amb.b);
    glUniform1f(_scene.reflection, registry.settings.reflectionIntensity);
    glUniform3f(_scene.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    float pos[MAX_LIGHTS * 4] = {};
    float dir[MAX_LIGHTS * 3] = {};
    float color[MAX_LIGHTS * 3] = {};
    float range[MAX_LIGHTS] = {};
    int n = 0;
    for (Light* l : registry.lights()) {
        if (n == MAX_LIGHTS) break;
        if (!l->isActiveAndEnabled()) continue;
        Vec3 p = l->transform().position();
        Vec3 d = l->transform().forward();
        bool point = l->type != LightType::Directional;
        pos[n * 4 + 0] = p.x;
        pos[n * 4 + 1] = p.y;
        pos[n * 4 + 2] = p.z;
        pos[n * 4 + 3] = point ? 1.0f : 0.0f;
        dir[n * 3 + 0] = d.x;
        dir[n * 3 + 1] = d.y;
        dir[n * 3 + 2] = d.z;
        float k = std::max(0.0f, l->intensity);
        color[n * 3 + 0] = l->color.r * k;
        color[n * 3 + 1] = l->color.g * k;
        color[n * 3 + 2] = l->color.b * k;
        range[n] = l->range;
        ++n;
    }
    glUniform1i(_scene.lightCount, n);
    glUniform4fv(_scene.lightPos, MAX_LIGHTS, pos);
    glUniform3fv(_scene.lightDir, MAX_LIGHTS, dir);
    glUniform3fv(_scene.lightColor, MAX_LIGHTS, color);
    glUniform1fv(_scene.lightRange, MAX_LIGHTS, range);
}

void GlRenderer::DrawScene(World& world, Camera& camera, const View& view) {
    RenderRegistry& registry = RenderRegistry::For(world);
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
        bool flat = r->kind() != RendererKind::Mesh;
        item.queue =
            m ? m->renderQueue : (flat ? Material::kQueueTransparent : Material::kQueueGeometry);
        item.order = r->sortingOrder;
        item.transparent = flat || item.queue > TRANSPARENT_QUEUE_ABOVE || AlwaysBlends(m) ||
                           MaterialAlpha(m) * TintOf(*r).a < 0.999f;
        _items.push_back(item);
    }
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        // Opaque near to far saves shading; transparent far to near blends right.
        return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });

    glUseProgram(_scene.id);
    SetLights(world, view.position);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);  // the engine's front faces wind clockwise as seen
    glCullFace(GL_BACK);
    for (const Item& item : _items) {
        glDepthMask(item.transparent ? GL_FALSE : GL_TRUE);
        DrawItem(item, view);
    }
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
            ApplyMaterial(m, ShaderMode::Unlit, Color::white, 0, false);
            SetModel(item.model, viewProj);
            glEnable(GL_CULL_FACE);
            glBindVertexArray(gpu->vao);
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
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
            ApplyMaterial(m, ShaderMode::Unlit, sr.color, _resources->Texture(s.texture), true);
            SetModel(item.model, viewProj);
            glDisable(GL_CULL_FACE);
            _resources->DrawStream(_vertices, _indices);
            ++_stats.drawCalls;
            return;
        }
        case RendererKind::Text: {
            auto& tm = static_cast<TextMesh&>(r);
            if (!_fontsReady || tm.text.empty()) return;
            float lineHeight =
                static_cast<float>(tm.fontSize > 0 ? tm.fontSize : 13) * tm.characterSize / 10.0f;
            _fonts.Layout(tm.text, lineHeight, tm.lineSpacing, AlignOf(tm.alignment), 0, _layout);
            Vec2 a = AnchorFraction(tm.anchor);
            float alignShift = tm.alignment == TextAlignment::Center  ? 0.5f
                               : tm.alignment == TextAlignment::Right ? 1.0f
                                                                      : 0.0f;
            Vec2 shift{(alignShift - a.x) * _layout.size.x, a.y * _layout.size.y};
            _vertices.clear();
            _indices.clear();
            for (const GlyphQuad& q : _layout.quads)
                QuadVertices(q.min + shift, q.max + shift, q.uvMin, q.uvMax, Color::white);
            ApplyMaterial(m, ShaderMode::Text, tm.color, 0, true);
            glUniform1i(_scene.mode, static_cast<int>(ShaderMode::Text));
            glActiveTexture(GL_TEXTURE0);
            _fonts.Bind();
            SetModel(item.model, viewProj);
            glDisable(GL_CULL_FACE);
            _resources->DrawStream(_vertices, _indices);
            ++_stats.drawCalls;
            return;
        }
    }
}

}  // namespace engine::gl
