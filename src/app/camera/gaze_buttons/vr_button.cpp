/*
 * Turns the rig's gaze calls into a button's look and events: over raises the material's overlay
 * value, plays a sound and dispatches Over, out clears the overlay and dispatches Out, and press
 * just dispatches. Awake fetches the two renderers, and the setters skip one that is absent while
 * still storing the requested value.
 */
#include "app/camera/gaze_buttons/vr_button.h"

#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace UI {

void VRButton::Awake() {
    _targetRenderer = gameObject().GetComponent<engine::Renderer>();
    _spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
}

void VRButton::Start() {
    engine::Collider* collider = FindCollider();
    // A button without a collider counts as disabled.
    _colliderEnabled = collider && collider->enabled();
}

engine::Collider* VRButton::FindCollider() const {
    return gameObject().GetComponent<engine::Collider>();
}

void VRButton::SetMaterialFloat(const char* name, float value) {
    if (engine::Renderer* r = _targetRenderer.get()) r->material()->SetFloat(name, value);
}

void VRButton::setAlpha(float alpha) {
    _alpha = alpha;
    SetMaterialFloat("_Alpha", alpha);
    if (engine::SpriteRenderer* s = _spriteRenderer.get()) s->color = s->color.WithAlpha(alpha);
}

void VRButton::setRenderEnabled(bool enabled) {
    _renderEnabled = enabled;
    if (engine::Renderer* r = _targetRenderer.get()) r->setEnabled(enabled);
    if (engine::SpriteRenderer* s = _spriteRenderer.get()) s->setEnabled(enabled);
}

void VRButton::setColliderEnabled(bool enabled) {
    // The collider is looked up afresh, and the flag changes even when none is found, so
    // colliderEnabled reports the last request.
    if (engine::Collider* c = FindCollider()) c->setEnabled(enabled);
    _colliderEnabled = enabled;
}

void VRButton::TargetOver() {
    SetMaterialFloat("_Overlay", kOverlayOn);
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Over);
    DispatchEvent(Types::VRButtonEventType::Over);
}

void VRButton::TargetOut() {
    SetMaterialFloat("_Overlay", 0);
    DispatchEvent(Types::VRButtonEventType::Out);
}

void VRButton::TargetPress() {
    // The click sound is the rig's.
    DispatchEvent(Types::VRButtonEventType::Press);
}

}  // namespace UI
