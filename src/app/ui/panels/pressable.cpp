#include "app/ui/panels/pressable.h"

#include <string>
#include <utility>

#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/ui_utils.h"

namespace UI {

void TouchPressable::OnPress(engine::Component& /*owner*/, Callback callback) {
    // The callers' callbacks hold their view by handle: a press after it is gone does nothing.
    if (engine::Button* b = _button.get()) b->onClick.AddListener(std::move(callback));
}

void TouchPressable::setTakesPresses(bool on) {
    if (engine::Button* b = _button.get()) b->setEnabled(on);
}

void TouchPressable::setShown(bool shown) {
    UIUtils::SetVisibility(_button.get(), shown);
}

void TouchPressable::FadeIn(float time, Callback callback) {
    if (engine::Button* b = _button.get()) UIUtils::FadeIn(b, time, std::move(callback));
}

void TouchPressable::FadeOut(float time, Callback callback) {
    if (engine::Button* b = _button.get()) UIUtils::FadeOut(b, time, std::move(callback));
}

void GazePressable::OnPress(engine::Component& owner, Callback callback) {
    VRButton* b = _button.get();
    if (!b) return;
    // Watched by the dispatcher: the listener goes with its owner.
    b->AddEventListener(Types::VRButtonEventType::Press,
                        VRButton::Delegate::Keyed(&owner, "press",
                                                  [callback = std::move(callback)](
                                                      const VRButton::Event&) { callback(); }));
}

void GazePressable::setTakesPresses(bool on) {
    if (VRButton* b = _button.get()) b->setColliderEnabled(on);
}

void GazePressable::setSwitchedOn(bool on) {
    if (VRButton* b = _button.get()) b->setEnabled(on);
}

void GazePressable::setShown(bool shown) {
    if (VRButton* b = _button.get()) D3Utils::SetVisibility(&b->gameObject(), shown);
}

void GazePressable::FadeIn(float time, Callback callback) {
    VRButton* b = _button.get();
    if (!b) return;
    // The fade switches the collider on with the renderer; the switch stays as it was.
    const bool takes = b->colliderEnabled();
    D3Utils::FadeIn(&b->gameObject(), time, std::move(callback));
    b->setColliderEnabled(takes);
}

void GazePressable::FadeOut(float time, Callback callback) {
    if (VRButton* b = _button.get()) D3Utils::FadeOut(&b->gameObject(), time, std::move(callback));
}

}  // namespace UI
