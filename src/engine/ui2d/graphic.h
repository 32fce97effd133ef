#pragma once
// Drawable 2D interface elements. Each sits on an object with a RectTransform below a Canvas and
// fills its rectangle. A graphic draws while its component is enabled and its object active;
// its colour's alpha times the CanvasGroup alphas above it is its opacity.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/rect.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace engine {

class Canvas;
class RectTransform;

enum class GraphicKind { Image, RawImage, Text, Custom };

class Graphic : public Component {
  public:
    explicit Graphic(GraphicKind kind) : _kind(kind) {}
    GraphicKind kind() const { return _kind; }

    Color color = Color::white;
    // Takes pointer hits (the event system's ray casts).
    bool raycastTarget = true;
    // Optional; null draws with the plain 2D shader. The graphic's texture becomes "_MainTex".
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Opacity as drawn: color.a times the CanvasGroup alphas above.
    float EffectiveAlpha() const;
    // The graphic is drawn (active, enabled, under a root canvas).
    bool IsDrawn() const;

  private:
    GraphicKind _kind;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or a plain colour rectangle without one). Filled images show fillAmount of the
// rectangle: from the left (Horizontal), the bottom (Vertical), or clockwise from the top
// (Radial360; counter-clockwise when fillClockwise is false).
class Image : public Graphic {
  public:
    Image() : Graphic(GraphicKind::Image) {}
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void setFillAmount(float v);

  private:
    float _fillAmount = 1;
};

// A texture (or part of it, uvRect) drawn as it is.
class RawImage : public Graphic {
  public:
    RawImage() : Graphic(GraphicKind::RawImage) {}
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
};

// A text label: UTF-8, '\n' breaks lines; long lines wrap at the rectangle's width (between
// words, or between any two Chinese characters). fontSize is in canvas units.
class Text : public Graphic {
  public:
    Text() : Graphic(GraphicKind::Text) {}
    std::string text;
    std::string font;  // empty: the default font
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
};

}  // namespace engine
