#pragma once
// The version label: "ver " and the application's version, faded through its VRPanel.
#include "app/ui/panels/fade_group.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/graphic.h"

namespace UI {

class VersionPanel : public engine::Component {
  public:
    engine::Ref<engine::TextMesh> versionInfo;
    engine::Ref<VRPanel> _panel;

    float alpha() const { return _panel ? _panel->alpha() : 0.0f; }
    void setAlpha(float value) {
        if (VRPanel* p = _panel.get()) p->setAlpha(value);
    }
    bool renderEnabled() const { return _panel && _panel->renderEnabled(); }
    void setRenderEnabled(bool enabled) {
        if (VRPanel* p = _panel.get()) p->setRenderEnabled(enabled);
    }
    void FadeIn(float time, FadeCallback callback = nullptr) {
        if (VRPanel* p = _panel.get()) p->FadeIn(time, std::move(callback));
    }
    void FadeOut(float time, FadeCallback callback = nullptr) {
        if (VRPanel* p = _panel.get()) p->FadeOut(time, std::move(callback));
    }

  protected:
    void OnEnable() override;

  private:
    bool _enabledOnce = false;
};

// Switches off the text label on its own object when first enabled (a debug readout that code
// may turn on).
class DebugText : public engine::Component {
  public:
    engine::Text* debugText() const { return _debugText.get(); }

  protected:
    void OnEnable() override;

  private:
    engine::Ref<engine::Text> _debugText;
    bool _enabledOnce = false;
};

}  // namespace UI
