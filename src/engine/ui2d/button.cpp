/*
 * Turns pointer clicks and submits into onClick calls, both by way of Press, which checks
 * IsInteractable first. Pointer enter and exit keep a hover flag that does not affect pressing.
 */
#include "engine/ui2d/button.h"

#include "engine/core/game_object.h"
#include "engine/ui2d/canvas.h"

namespace engine {

Image* Button::image() const {
    return gameObject().GetComponent<Image>();
}

RawImage* Button::rawImage() const {
    return gameObject().GetComponent<RawImage>();
}

Graphic* Button::targetGraphic() const {
    if (Image* i = image()) return i;
    return rawImage();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Interactable(gameObject());
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
    // Used up even when Press then refuses, so a non-interactable button still consumes the event.
    data.Use();
    Press();
}

void Button::OnSubmit(BaseEventData& data) {
    data.Use();
    Press();
}

void Button::OnPointerEnter(PointerEventData&) {
    _hovered = true;
}

void Button::OnPointerExit(PointerEventData&) {
    _hovered = false;
}

void Button::OnDisable() {
    // Otherwise a button disabled under the pointer would still count as hovered.
    _hovered = false;
}

}  // namespace engine
