#pragma once
// A group of 2D interface elements with one alpha and one render switch, faded together. Its
// members are the images, raw images, text labels and video display graphics on `children`,
// collected once (Reset collects again). Every alpha change publishes ChangeAlpha and every
// render-switch assignment ChangeEnabled, so companions (a dialog's dimmed background) follow.
#include <vector>

#include "app/ui/panels/fade_group_panel.h"
#include "app/ui/panels/panel_event_type.h"
#include "engine/core/game_object.h"
#include "engine/ui2d/graphic.h"

namespace UI {

class Panel : public FadeGroupPanel<Panel, PanelEventType> {
  public:
    Panel() : FadeGroupPanel(1) {}

    // Replaces (never multiplies) the alpha of every member, then publishes ChangeAlpha.
    void setAlpha(float value) override;
    void setRenderEnabled(bool enabled) override;

    // Forgets the collected members and collects them again from children.
    void Reset();
    void Init();

    const std::vector<engine::Ref<engine::Image>>& uiImages() const { return _uiImages; }
    const std::vector<engine::Ref<engine::Text>>& uiTexts() const { return _uiTexts; }
    const std::vector<engine::Ref<engine::RawImage>>& uiRawImages() const { return _uiRawImages; }
    const std::vector<engine::Ref<engine::Graphic>>& uiVideoDisplays() const {
        return _uiVideoDisplays;
    }
    bool inited() const { return _inited; }

  protected:
    void Awake() override;

  private:
    template <class F>
    void ForEachGraphic(F&& f);

    std::vector<engine::Ref<engine::Image>> _uiImages;
    std::vector<engine::Ref<engine::Text>> _uiTexts;
    std::vector<engine::Ref<engine::RawImage>> _uiRawImages;
    std::vector<engine::Ref<engine::Graphic>> _uiVideoDisplays;
    bool _inited = false;
};

}  // namespace UI
