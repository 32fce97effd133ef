#pragma once
// Layout of a 2D interface element inside its parent's rectangle, in canvas units:
// anchors (normalised corners in the parent), pivot (normalised point of its own rectangle that
// sits at anchoredPosition from the anchor point), and sizeDelta (size beyond the anchors' span).
// The object's Transform still counts: its local position (x, y) is added to anchoredPosition
// and its local scale (x, y) scales the element around its pivot, so tweens move and scale 2D
// elements as they do 3D ones. Rotation is not applied to 2D elements.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Anchors to the parent's corners and sizeDelta 0: fills the parent.
    void StretchToParent();
    void SetSize(const Vec2& size) { sizeDelta = size; }

    // The rectangle in canvas units, lower-left origin of the root canvas, scale applied.
    Rect CanvasRect() const;
    // The same in screen pixels.
    Rect ScreenRect() const;
    // The root canvas this element is drawn on, or null.
    Canvas* rootCanvas() const;
};

}  // namespace engine
