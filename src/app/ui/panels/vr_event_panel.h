#pragma once
// A 3D panel that raises UI events (the disclaimer raises Complete). Every child carries a
// renderer, looked up anew on each change; the alpha is its "_Alpha". Nothing is dispatched on
// alpha or render changes. The alpha setter is overridable and every fade step goes through it,
// so a subclass's own alpha handling takes part in each step.
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/ui/panels/fade_group.h"
#include "engine/core/game_object.h"

namespace UI {

class VREventPanel : public Services::EventDispatcher<EventType>, public IFadeGroup {
  public:
    std::vector<engine::Ref<engine::GameObject>> children;

    float alpha() const override { return _alpha; }
    void setAlpha(float value) override;
    bool renderEnabled() const override { return _renderEnabled; }
    void setRenderEnabled(bool enabled) override;
    void FadeIn(float time, FadeCallback callback = nullptr) override;
    void FadeOut(float time, FadeCallback callback = nullptr) override;

    engine::GameObject& gameObject() const { return Component::gameObject(); }

  protected:
    // First enable: alpha 0 through the overridable setter.
    void OnEnable() override;

    float _alpha = 1;
    bool _renderEnabled = true;

  private:
    bool _enabledOnce = false;
};

}  // namespace UI
