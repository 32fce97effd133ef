#pragma once
// Components that put something on screen. Each enabled renderer of an active object is listed
// in its world's RenderRegistry, which the GL backend walks instead of scanning every object.
//
// Materials: sharedMaterial() is the material as assigned (possibly shared by many renderers);
// material() makes, once, a private copy for this renderer and returns it from then on, so
// changing it touches this renderer only. A renderer without a material gets a new one: "Standard"
// for meshes, the unlit sprite and text shaders for sprites and text, as they drew without one.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace engine {

enum class RendererKind { Mesh, Sprite, Text };

class Renderer : public Component {
  public:
    explicit Renderer(RendererKind kind) : _kind(kind) {}
    RendererKind kind() const { return _kind; }

    const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
    // Assigning drops this renderer's private copy, if it had one.
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material (made from the shared one on first use).
    const std::shared_ptr<Material>& material();
    // Uses the material as this renderer's own (no copy is made).
    void setMaterial(std::shared_ptr<Material> material);
    bool hasInstanceMaterial() const { return _instanced; }

    // Within a render queue, lower sortingOrder draws first.
    int sortingOrder = 0;

  protected:
    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

  private:
    RendererKind _kind;
    std::shared_ptr<Material> _material;
    bool _instanced = false;
};

// Draws a mesh with its material.
class MeshRenderer : public Renderer {
  public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    std::shared_ptr<Mesh> mesh;
};

// Draws a sprite as a quad sized by its pixels per unit, tinted by color.
class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class TextAlignment { Left, Center, Right };

// Text in the world: UTF-8, one line per '\n'. A line is fontSize * characterSize / 10 world
// units tall (fontSize 0 means 13), times lineSpacing between lines; anchor places the block
// relative to the object's position, alignment places lines within the block. With wrapWidth
// above 0 the lines are also broken to stay within that many units (before the object's scale):
// between words, between any two Chinese characters, and inside a word longer than a line.
// The renderer lays a text out again only when the text or one of these settings changed.
class TextMesh : public Renderer {
  public:
    TextMesh() : Renderer(RendererKind::Text) {}
    std::string text;
    std::string font;  // empty: the default font
    int fontSize = 0;  // 0: the font's default size
    float characterSize = 1;
    float lineSpacing = 1;
    float wrapWidth = 0;  // 0: lines end only at '\n'
    Color color = Color::white;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
};

}  // namespace engine
