#pragma once
// A group of 2D interface elements with one alpha and one render switch, faded together. Its
// members are the images, raw images, text labels and video display graphics on `children`,
// collected once (Reset collects again). Every alpha change publishes ChangeAlpha and every
// render-switch assignment ChangeEnabled, so companions (a dialog's dimmed background) follow.
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/ui/panels/fade_group.h"
#include "app/ui/panels/panel_event_type.h"
#include "engine/core/game_object.h"
#include "engine/ui2d/graphic.h"

namespace UI {

class Panel : public Services::EventDispatcher<PanelEventType>, public IFadeGroup {
  public:
    // The members, set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> children;

    float alpha() const override { return _alpha; }
    // Replaces (never multiplies) the alpha of every member, then publishes ChangeAlpha.
    void setAlpha(float value) override;
    bool renderEnabled() const override { return _renderEnabled; }
    void setRenderEnabled(bool enabled) override;

    // 0 -> 1 over time seconds with rendering on, then callback.
    void FadeIn(float time, FadeCallback callback = nullptr) override;
    // 1 -> 0 over time seconds, rendering off at the end, then callback.
    void FadeOut(float time, FadeCallback callback = nullptr) override;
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
    float _alpha = 1;
    bool _renderEnabled = true;
};

}  // namespace UI
