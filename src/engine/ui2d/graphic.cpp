/*
 * Finds a graphic's canvas and opacity by climbing its parent chain, and from them whether it is
 * drawn.
 */
#include "engine/ui2d/graphic.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // Keeps climbing after a find, so the topmost canvas wins.
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

float Graphic::EffectiveAlpha() const {
    // Colour alpha 0.5 below a group at 0.5 gives 0.25.
    return std::clamp(color.a, 0.0f, 1.0f) * CanvasGroup::AlphaOf(gameObject());
}

bool Graphic::IsDrawn() const {
    if (!isActiveAndEnabled()) return false;
    Canvas* c = canvas();
    // No canvas above means not drawn.
    return c && c->isActiveAndEnabled();
}

void Image::setFillAmount(float v) {
    _fillAmount = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
