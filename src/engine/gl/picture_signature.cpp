/*
 * Boils the state a world's picture is drawn from down to one 64-bit number, so that two moments
 * can be compared without drawing. Of feeds a single Hasher with the shader library's revision,
 * the scene settings and the enabled cameras, lights and renderers, then walks each root canvas's
 * objects. Pixels and mesh data are not read: their revision numbers stand for them, so an edit
 * counts only if it raises the revision. Order matters throughout, so the same items listed
 * differently give another value.
 */
#include "engine/gl/picture_signature.h"

#include <cstring>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

namespace engine::gl {
namespace {

// 64-bit FNV-1a over the bytes of plain values; strings by their characters.
class Hasher {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // Xor before multiply is what makes the result depend on byte order; the product wraps
            // modulo 2^64, which is well defined for unsigned values.
            _h ^= p[i];
            _h *= 1099511628211ull;
        }
    }
    // Hashes the object's raw bytes, so it suits only types without padding or pointers to their
    // content. Floats count by their bits: 0.0 and -0.0 differ.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Text(std::string_view s) {
        // The length goes first to keep neighbouring strings apart: "ab" then "c" would otherwise
        // feed the same characters as "a" then "bc".
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    // Counts identity, not content, so a signature means something only within one run of the
    // process.
    void Pointer(const void* p) { Value(reinterpret_cast<uintptr_t>(p)); }
    void Colour(const Color& c) {
        Value(c.r);
        Value(c.g);
        Value(c.b);
        Value(c.a);
    }
    void Rectangle(const Rect& r) {
        Value(r.x);
        Value(r.y);
        Value(r.width);
        Value(r.height);
    }
    void Matrix(const Mat4& m) { Bytes(&m[0][0], sizeof(float) * 16); }
    // A null texture still feeds its pointer, so losing a texture changes the value.
    void Texture(const Texture2D* t) {
        Pointer(t);
        if (!t) return;
        Value(t->revision());
        Value(t->width());
        Value(t->height());
        Value(t->format());
        Value(t->filterMode);
        Value(t->wrapMode);
    }
    // The shader counts by name; an edit to its definition shows through the library revision that
    // Of hashes first. Each property's name goes in beside its value, so moving a value from one
    // property to another is noticed.
    void Material(const engine::Material* m) {
        Pointer(m);
        if (!m) return;
        Text(m->shader());
        Value(m->renderQueue);
        for (const auto& [name, v] : m->floats()) {
            Text(name);
            Value(v);
        }
        for (const auto& [name, c] : m->colors()) {
            Text(name);
            Colour(c);
        }
        for (const auto& [name, t] : m->textures()) {
            Text(name);
            Texture(t.get());
        }
        for (const auto& [name, tt] : m->textureTransforms()) {
            Text(name);
            Value(tt.offset);
            Value(tt.scale);
        }
        for (const std::string& k : m->keywords()) Text(k);
    }
    void SpriteOf(const Sprite* s) {
        Pointer(s);
        if (!s) return;
        Texture(s->texture.get());
        Rectangle(s->rect);
        Value(s->pivot);
        Value(s->pixelsPerUnit);
    }
    uint64_t value() const { return _h; }

  private:
    uint64_t _h = 14695981039346656037ull;
};

// The shared fields come first, then those of the concrete type. The casts rely on kind() naming
// the true class, so a new kind needs a case of its own here.
void HashRenderer(Hasher& h, Renderer& r) {
    h.Pointer(&r);
    h.Value(r.kind());
    h.Value(r.gameObject().layer());
    h.Value(r.sortingOrder);
    // The world matrix also takes in movement of any parent.
    h.Matrix(r.transform().localToWorldMatrix());
    h.Material(r.sharedMaterial().get());
    switch (r.kind()) {
        case RendererKind::Mesh: {
            const Mesh* mesh = static_cast<MeshRenderer&>(r).mesh.get();
            h.Pointer(mesh);
            // The pointer alone would miss a mesh edited in place.
            if (mesh) h.Value(mesh->revision());
            break;
        }
        case RendererKind::Sprite: {
            auto& s = static_cast<SpriteRenderer&>(r);
            h.SpriteOf(s.sprite.get());
            h.Colour(s.color);
            h.Value(s.flipX);
            h.Value(s.flipY);
            break;
        }
        case RendererKind::Text: {
            auto& t = static_cast<TextMesh&>(r);
            h.Text(t.text);
            h.Text(t.font);
            h.Value(t.fontSize);
            h.Value(t.characterSize);
            h.Value(t.lineSpacing);
            h.Value(t.wrapWidth);
            h.Colour(t.color);
            h.Value(t.anchor);
            h.Value(t.alignment);
            break;
        }
    }
}

void HashGraphic(Hasher& h, Graphic& g) {
    h.Pointer(&g);
    h.Value(g.kind());
    // The rectangle on the screen takes in layout changes made further up the tree.
    if (const RectTransform* rt = g.rectTransform()) h.Rectangle(rt->ScreenRect());
    h.Value(g.EffectiveAlpha());
    h.Colour(g.color);
    h.Material(g.material.get());
    switch (g.kind()) {
        case GraphicKind::Image: {
            auto& img = static_cast<Image&>(g);
            h.SpriteOf(img.sprite.get());
            h.Value(img.type);
            h.Value(img.fillMethod);
            h.Value(img.fillClockwise);
            h.Value(img.preserveAspect);
            h.Value(img.fillAmount());
            break;
        }
        case GraphicKind::RawImage: {
            auto& raw = static_cast<RawImage&>(g);
            h.Texture(raw.texture.get());
            h.Rectangle(raw.uvRect);
            break;
        }
        case GraphicKind::Text: {
            auto& text = static_cast<Text&>(g);
            h.Text(text.text);
            h.Text(text.font);
            h.Value(text.fontSize);
            h.Value(text.lineSpacing);
            h.Value(text.alignment);
            h.Value(text.wrap);
            break;
        }
        // Has no fields known here, so it counts by the shared ones above.
        case GraphicKind::Custom:
            break;
    }
}

// In the order the canvas pass draws: the object's graphics, then its children.
void HashGraphicsOf(Hasher& h, GameObject& obj) {
    // Leaves out the whole subtree, so switching an object on or off changes the value when it or
    // its children have live graphics.
    if (!obj.activeInHierarchy()) return;
    for (const auto& c : obj.components()) {
        if (c->dead()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            HashGraphic(h, *g);
    }
    for (Transform* child : obj.transform().children()) HashGraphicsOf(h, child->gameObject());
}

}  // namespace

// Disabled cameras, lights and renderers feed nothing, so changing one of them leaves the value as
// it was, while enabling it changes the value.
uint64_t PictureSignature::Of(World& world) {
    Hasher h;
    h.Value(ShaderLibrary::revision());
    RenderRegistry& registry = RenderRegistry::For(world);
    h.Colour(registry.settings.ambientLight);
    h.Value(registry.settings.reflectionIntensity);
    for (Camera* c : registry.cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        h.Pointer(c);
        h.Colour(c->backgroundColor);
        h.Value(c->clearFlags);
        h.Value(c->fieldOfView);
        h.Value(c->nearClipPlane);
        h.Value(c->farClipPlane);
        h.Value(c->depth);
        h.Value(c->cullingMask);
        h.Rectangle(c->viewport);
        h.Matrix(c->transform().localToWorldMatrix());
    }
    for (Light* l : registry.lights()) {
        if (!l->isActiveAndEnabled()) continue;
        h.Pointer(l);
        h.Value(l->type);
        h.Colour(l->color);
        h.Value(l->intensity);
        h.Value(l->range);
        h.Value(l->spotAngle);
        h.Matrix(l->transform().localToWorldMatrix());
    }
    for (Renderer* r : registry.renderers())
        if (r->isActiveAndEnabled()) HashRenderer(h, *r);
    // Refills the _canvases member, whose storage is kept between calls.
    Canvas::RootCanvases(world, _canvases);
    for (Canvas* c : _canvases) {
        h.Pointer(c);
        h.Value(c->scaleFactor());
        HashGraphicsOf(h, c->gameObject());
    }
    return h.value();
}

}  // namespace engine::gl
