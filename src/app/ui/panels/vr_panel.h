#pragma once
// A group of 3D objects with one alpha, faded together. On its first enable each child joins
// exactly one list by the first rule that fits: text mesh, video surface, sprite, other renderer.
// Text and sprites take the alpha in their colour, video surfaces as "_Color" (1, 1, 1, a), other
// renderers as "_Alpha". The render switch only re-applies the alpha: a VRPanel hides by alpha.
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/ui/panels/fade_group.h"
#include "app/ui/panels/panel_event_type.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class VRPanel : public Services::EventDispatcher<PanelEventType>, public IFadeGroup {
  public:
    std::vector<engine::Ref<engine::GameObject>> children;

    float alpha() const override { return _alpha; }
    void setAlpha(float value) override;
    bool renderEnabled() const override { return _renderEnabled; }
    void setRenderEnabled(bool enabled) override;
    void FadeIn(float time, FadeCallback callback = nullptr) override;
    void FadeOut(float time, FadeCallback callback = nullptr) override;

    engine::GameObject& gameObject() const { return Component::gameObject(); }
    size_t textMeshCount() const { return _textMeshList.size(); }
    size_t videoRendererCount() const { return _videoRendererList.size(); }
    size_t rendererCount() const { return _rendererList.size(); }
    size_t spriteCount() const { return _spriteList.size(); }

  protected:
    // Creation step (lists empty) and first-enable step (collects the members); subclasses call
    // the base first.
    void Awake() override;
    void OnEnable() override;

  private:
    void ClearLists();

    std::vector<engine::Ref<engine::TextMesh>> _textMeshList;
    std::vector<engine::Ref<engine::Renderer>> _videoRendererList;
    std::vector<engine::Ref<engine::Renderer>> _rendererList;
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteList;
    float _alpha = 0;
    bool _renderEnabled = true;
    bool _enabledOnce = false;
};

}  // namespace UI
