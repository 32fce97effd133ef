#include "app/ui/panels/vr_event_panel.h"

#include "app/core/utils.h"
#include "engine/render/renderer.h"

namespace UI {

void VREventPanel::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    setAlpha(0);
}

void VREventPanel::setAlpha(float value) {
    _alpha = value;
    for (const auto& ref : children) {
        // A child without a renderer is a packaging error: the look-up logs it and it is skipped.
        if (auto* r = Services::Utils::GetComponent<engine::Renderer>(ref.get()))
            r->material()->SetFloat("_Alpha", value);
    }
}

void VREventPanel::setRenderEnabled(bool enabled) {
    // Asking for the current state skips the children, so one added later keeps its own renderer
    // state until the next real change.
    if (enabled != _renderEnabled) {
        for (const auto& ref : children) {
            if (auto* r = Services::Utils::GetComponent<engine::Renderer>(ref.get()))
                r->setEnabled(enabled);
        }
    }
    _renderEnabled = enabled;
}

}  // namespace UI
