#pragma once
// A 3D panel that raises UI events (the disclaimer raises Complete). Every child carries a
// renderer, looked up anew on each change; the alpha is its "_Alpha". Nothing is dispatched on
// alpha or render changes. The alpha setter is overridable and every fade step goes through it,
// so a subclass's own alpha handling takes part in each step.
#include <vector>

#include "app/core/interfaces/ui_event_type.h"
#include "app/ui/panels/fade_group_panel.h"
#include "engine/core/game_object.h"

namespace UI {

class VREventPanel : public FadeGroupPanel<VREventPanel, EventType> {
  public:
    VREventPanel() : FadeGroupPanel(1) {}

    void setAlpha(float value) override;
    void setRenderEnabled(bool enabled) override;

  protected:
    // First enable: alpha 0 through the overridable setter.
    void OnEnable() override;

  private:
    bool _enabledOnce = false;
};

}  // namespace UI
