#pragma once
// The start-up loading view of the viewer modes, built from 3D objects: a backdrop that covers
// the view and a progress ring ("_Progress" and "_Alpha" on its material), active only from its
// fade-in to the end of its fade-out. It rises 7 units as it opens.
#include <vector>

#include "app/ui/loading/first_loading_base.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class VRFirstLoading : public FirstLoadingBase {
  public:
    static constexpr float kRise = 7.0f;

    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> progCircle;
    // Other members (the wordmark) that fade with the background.
    std::vector<engine::Ref<engine::Renderer>> decorations;

    engine::Renderer* progCircleRenderer() const { return _progCircleRenderer.get(); }

  protected:
    void PrepareIndicator() override;
    void SetIndicatorActive(bool active) override;
    void ApplyProgress(float progress) override;
    void ApplyIndicatorAlpha(float alpha) override;
    float RiseHeight() const override { return kRise; }
    void ApplyBackgroundAlpha(float alpha) override;
    void Opened() override;

  private:
    engine::Ref<engine::Renderer> _progCircleRenderer;
};

}  // namespace UI
