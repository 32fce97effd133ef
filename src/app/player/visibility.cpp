/*
 * Sets the same enabled flag on one object's renderer and collider, skipping whichever component
 * it lacks; a null target is ignored.
 */
#include "app/player/visibility.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace UI {

void SetVisibility(engine::GameObject* target, bool visible) {
    if (!target) return;
    if (auto* r = target->GetComponent<engine::Renderer>()) r->setEnabled(visible);
    if (auto* c = target->GetComponent<engine::Collider>()) c->setEnabled(visible);
}

}  // namespace UI
