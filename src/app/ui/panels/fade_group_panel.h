#pragma once
// The part every panel shares: its members, one alpha, the render switch and the fades. The
// fade-in sets alpha 0 and rendering on and runs to 1; the fade-out runs to 0 and switches
// rendering off at its end (fade.h). Self says how its members take the alpha and the switch
// (setAlpha, setRenderEnabled); Event is what the panel dispatches.
#include <utility>
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/ui/panels/fade.h"
#include "app/ui/panels/fade_group.h"
#include "engine/core/game_object.h"

namespace UI {

template <class Self, class Event>
class FadeGroupPanel : public Services::EventDispatcher<Event>, public IFadeGroup {
  public:
    // The members, set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> children;

    float alpha() const override { return _alpha; }
    bool renderEnabled() const override { return _renderEnabled; }

    void FadeIn(float time, FadeCallback callback = nullptr) override {
        Self& self = static_cast<Self&>(*this);
        self.setAlpha(0);
        self.setRenderEnabled(true);
        detail::FadeBase<Self>(self, 0, 1, time, nullptr, std::move(callback));
    }
    void FadeOut(float time, FadeCallback callback = nullptr) override {
        detail::FadeBase<Self>(
            static_cast<Self&>(*this), 1, 0, time, [](Self& p) { p.setRenderEnabled(false); },
            std::move(callback));
    }

    engine::GameObject& gameObject() const { return engine::Component::gameObject(); }

  protected:
    explicit FadeGroupPanel(float startAlpha) : _alpha(startAlpha) {}

    float _alpha;
    bool _renderEnabled = true;
};

}  // namespace UI
