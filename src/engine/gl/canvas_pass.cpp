// The 2D part of a frame: root canvases over the 3D view, each in hierarchy order.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/visibility.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

namespace engine::gl {
namespace {

struct Placement {
    HAlign align;
    float xFraction;  // of the rectangle's width where lines are aligned
    float yFraction;  // of the rectangle's height from the top where the block is anchored
};

// DrawGraphic turns the pair of fractions into the text block's origin. LowerCenter gives Center,
// 0.5 and 1: lines centred on the rectangle's middle, the block resting on its bottom edge.
Placement PlacementOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return {HAlign::Left, 0, 0};
        case TextAnchor::UpperCenter:
            return {HAlign::Center, 0.5f, 0};
        case TextAnchor::UpperRight:
            return {HAlign::Right, 1, 0};
        case TextAnchor::MiddleLeft:
            return {HAlign::Left, 0, 0.5f};
        case TextAnchor::MiddleCenter:
            return {HAlign::Center, 0.5f, 0.5f};
        case TextAnchor::MiddleRight:
            return {HAlign::Right, 1, 0.5f};
        case TextAnchor::LowerLeft:
            return {HAlign::Left, 0, 1};
        case TextAnchor::LowerCenter:
            return {HAlign::Center, 0.5f, 1};
        case TextAnchor::LowerRight:
            return {HAlign::Right, 1, 1};
    }
    // Reached only by a value that names no enumerator, which is then placed like UpperLeft.
    return {HAlign::Left, 0, 0};
}

// Fits an aspect ratio inside a rectangle, centred.
Rect FitAspect(const Rect& r, float aspect) {
    // Without an area or a positive ratio there is nothing to fit, and a zero aspect would divide
    // by zero below.
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    // Full width is tried first, full height when that is too tall. A 200 by 100 rectangle with
    // aspect 1 gives h 200, over 100, so the result is 100 by 100, moved right by 50.
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = h * aspect;
    }
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

}  // namespace

void GlRenderer::DrawCanvases(World& world, int width, int height) {
    std::vector<Canvas*>& canvases = _canvases;
    Canvas::RootCanvases(world, canvases);
    if (canvases.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha adds up with factor GL_ONE: a half-opaque graphic over an opaque pixel leaves alpha at
    // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _canvasWidth = static_cast<float>(width);
    _canvasHeight = static_cast<float>(height);
    // One unit is one window pixel, with the origin at the bottom left and y up: in an 800 by 600
    // window (400, 300) lands at the centre.
    _canvasProj =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    // 2D elements are unlit; lights stay as the last camera left them and are not used.
    for (Canvas* c : canvases) DrawGraphicsOf(c->gameObject(), c->scaleFactor());
    // A depth mask left off would also keep glClear from clearing the depth buffer. The depth
    // test, culling and blending stay as set here, so later drawing must set its own.
    glDepthMask(GL_TRUE);
}

// With the depth test off, later draws cover earlier ones: an object's own graphics come first, in
// component order, then its children's over them. An inactive object hides its whole subtree, and
// the root canvas's scale is handed down unchanged.
void GlRenderer::DrawGraphicsOf(GameObject& obj, float scale) {
    if (!obj.activeInHierarchy()) return;
    for (const auto& c : obj.components()) {
        if (c->dead()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            DrawGraphic(*g, scale);
    }
    for (Transform* child : obj.transform().children()) DrawGraphicsOf(child->gameObject(), scale);
}

void GlRenderer::DrawGraphic(Graphic& g, float scale) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return;
    Rect rect = rt->ScreenRect();
    float alpha = g.EffectiveAlpha();
    const Material* m = g.material.get();
    // Nothing that cannot change a pixel is drawn: faded out, empty, or (pictures, which stay
    // inside their rectangle; text may run over it) wholly off the window.
    const bool offWindow =
        g.kind() != GraphicKind::Text &&
        (rect.xMax() <= 0 || rect.yMax() <= 0 || rect.x >= _canvasWidth || rect.y >= _canvasHeight);
    if (alpha <= 0.0f || rect.width <= 0 || rect.height <= 0 || offWindow ||
        (m && MaterialOpacity(m, LookFor(m)) <= 0)) {
        ++_stats.skipped;
        return;
    }
    Color tint = g.color.WithAlpha(alpha);
    _vertices.clear();
    _indices.clear();

    switch (g.kind()) {
        case GraphicKind::Image: {
            auto& img = static_cast<Image&>(g);
            GLuint tex = 0;
            Vec2 uvMin{0, 0}, uvMax{1, 1};
            if (img.sprite) {
                tex = _resources->Texture(img.sprite->texture);
                Rect uv = img.sprite->uvRect();
                uvMin = {uv.x, uv.y};
                uvMax = {uv.xMax(), uv.yMax()};
                // The visibility test above has already judged the full rectangle; the fitted one
                // lies inside it.
                if (img.preserveAspect && img.sprite->rect.height > 0)
                    rect = FitAspect(rect, img.sprite->rect.width / img.sprite->rect.height);
            }
            QuadVertices(rect.position(), rect.position() + rect.size(), uvMin, uvMax,
                         Color::white);
            GlShader& look =
                img.type == ImageType::Filled ? FilledVariant(ShaderFor(m)) : ShaderFor(m);
            // The vertices are white, so the graphic's colour comes in through tint. The last
            // argument is false in just one case: the material has a main texture and the image
            // brings none.
            ApplyMaterial(look, m, tint, tex, !m || !m->mainTexture() || tex != 0);
            if (img.type == ImageType::Filled) {
                glUniform3f(_current->fill, static_cast<float>(static_cast<int>(img.fillMethod)),
                            img.fillAmount(), img.fillClockwise ? 1.0f : 0.0f);
            }
            break;
        }
        case GraphicKind::RawImage: {
            auto& raw = static_cast<RawImage&>(g);
            GLuint tex = _resources->Texture(raw.texture);
            const Rect& uv = raw.uvRect;
            QuadVertices(rect.position(), rect.position() + rect.size(), {uv.x, uv.y},
                         {uv.xMax(), uv.yMax()}, Color::white);
            ApplyMaterial(ShaderFor(m), m, tint, tex, !m || !m->mainTexture() || tex != 0);
            break;
        }
        case GraphicKind::Text: {
            auto& text = static_cast<Text&>(g);
            // Ready waits for the font thread if it is still loading, so the first text drawn can
            // hold up its frame.
            if (!_fonts.Ready() || text.text.empty() || !EnsureTextShader()) return;
            Placement p = PlacementOf(text.alignment);
            float lineHeight = static_cast<float>(std::max(1, text.fontSize)) * scale;
            _fonts.Layout(text.text, lineHeight, text.lineSpacing, p.align,
                          text.wrap ? rect.width : 0.0f, _layout);
            float x = rect.x + rect.width * p.xFraction;
            // In a rectangle 100 high, a block of 40 set low starts 60 below the top edge and so
            // ends on the bottom one. A block taller than the rectangle makes the difference
            // negative and runs over, equally at both ends when set in the middle.
            float top = rect.yMax() - (rect.height - _layout.size.y) * p.yFraction;
            Vec2 origin{x, top};
            // The coverage pass is left out only when all the quads are colour glyphs.
            if (!_layout.quads.empty() || _layout.colorQuads.empty()) {
                for (const GlyphQuad& q : _layout.quads)
                    QuadVertices(q.min + origin, q.max + origin, q.uvMin, q.uvMax, Color::white);
                ApplyMaterial(_textShader, m, tint, 0, true);
                glActiveTexture(GL_TEXTURE0);
                // Bound after Layout, so glyphs first rasterised for this text are uploaded before
                // the draw that samples them.
                _fonts.Bind();
                SetModel(Mat4(1), _canvasProj);
                _resources->DrawStream(_vertices, _indices);
                ++_stats.drawCalls;
            }
            DrawColorGlyphs(_layout.colorQuads, origin, m, tint, Mat4(1), _canvasProj);
            return;
        }
        case GraphicKind::Custom:
            return;
    }
    SetModel(Mat4(1), _canvasProj);
    _resources->DrawStream(_vertices, _indices);
    ++_stats.drawCalls;
}

}  // namespace engine::gl
