/*
 * Stores an alpha and pushes it to the listed objects' materials, passing over entries that are
 * gone or have no renderer.
 */
#include "app/ui/tutorial/vr_tutorial_panel.h"

#include "engine/render/renderer.h"

namespace UI {

void VRTutorialPanel::setAlpha(float value) {
    _alpha = value;
    for (auto& ref : objects) {
        engine::GameObject* o = ref.get();
        auto* r = o ? o->GetComponent<engine::Renderer>() : nullptr;
        if (r) r->material()->SetFloat("_Alpha", value);
    }
}

}  // namespace UI
