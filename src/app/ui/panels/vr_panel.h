#pragma once
// A group of 3D objects with one alpha, faded together. On its first enable each child joins
// exactly one list by the first rule that fits: text mesh, video surface, sprite, other renderer.
// Text and sprites take the alpha in their colour, video surfaces as "_Color" (1, 1, 1, a), other
// renderers as "_Alpha". The render switch only re-applies the alpha: a VRPanel hides by alpha.
#include <vector>

#include "app/ui/panels/fade_group_panel.h"
#include "app/ui/panels/panel_event_type.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class VRPanel : public FadeGroupPanel<VRPanel, PanelEventType> {
  public:
    VRPanel() : FadeGroupPanel(0) {}

    void setAlpha(float value) override;
    void setRenderEnabled(bool enabled) override;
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
    bool _enabledOnce = false;
};

}  // namespace UI
