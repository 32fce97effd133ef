/*
 * Shows the shared loading schedule on 3D objects by writing its values to material floats.
 * PrepareIndicator has to come first, because it stores the ring's renderer; until then progress
 * and ring alpha have no effect.
 */
#include "app/ui/loading/vr_first_loading.h"

#include "app/core/utils.h"
#include "engine/core/log.h"

namespace UI {

void VRFirstLoading::PrepareIndicator() {
    if (engine::GameObject* ring = progCircle.get()) {
        _progCircleRenderer = Services::Utils::GetComponent<engine::Renderer>(ring);
        // The ring stays hidden through the starting wait, until the schedule switches it on for
        // its fade-in.
        ring->SetActive(false);
    }
}

void VRFirstLoading::SetIndicatorActive(bool active) {
    if (engine::GameObject* ring = progCircle.get()) ring->SetActive(active);
}

void VRFirstLoading::ApplyProgress(float progress) {
    if (engine::Renderer* r = _progCircleRenderer.get())
        r->material()->SetFloat("_Progress", progress);
}

void VRFirstLoading::ApplyIndicatorAlpha(float alpha) {
    if (engine::Renderer* r = _progCircleRenderer.get()) r->material()->SetFloat("_Alpha", alpha);
}

void VRFirstLoading::ApplyBackgroundAlpha(float alpha) {
    if (engine::GameObject* bg = background.get()) {
        // Looked up at each call, unlike the ring's renderer; a backdrop without a renderer is
        // skipped.
        if (auto* r = bg->GetComponent<engine::Renderer>())
            r->material()->SetFloat("_Alpha", alpha);
    }
    for (const auto& d : decorations)
        if (engine::Renderer* r = d.get()) r->material()->SetFloat("_Alpha", alpha);
}

void VRFirstLoading::Opened() {
    engine::Log::Info("CompleteOpen");
}

}  // namespace UI
