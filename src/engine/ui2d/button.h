#pragma once
// A 2D button: a click (pointer click or submit) while the component is enabled, its object
// active, interactable is true and no CanvasGroup above says otherwise calls onClick's listeners.
// A switched-off Button component takes no clicks at all (the event system passes it by).
#include "engine/ui2d/event_data.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/ui_event.h"

namespace engine {

class Image;

class Button : public Component,
               public IPointerClickHandler,
               public ISubmitHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
  public:
    using ButtonClickedEvent = UiEvent<>;

    ButtonClickedEvent onClick;
    bool interactable = true;
    // The graphic that shows the button (found at first use: an Image, else a RawImage, on the
    // same object).
    Graphic* targetGraphic() const;
    Image* image() const;
    RawImage* rawImage() const;
    bool IsInteractable() const;
    bool hovered() const { return _hovered; }

    // Presses the button as a click would (the same checks).
    void Press();

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    bool _hovered = false;
};

}  // namespace engine
