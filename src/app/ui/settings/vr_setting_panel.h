#pragma once
// The VR-mode choice panel: gaze buttons, pictures are the buttons' "_MainTex" textures. Button i
// is choice i; onImages[i] is its "on" picture (empty: pictures never change). Switching the
// buttons off switches their colliders, so the gaze cannot press them.
#include <memory>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/settings/setting_panel_base.h"
#include "engine/core/object.h"
#include "engine/render/texture2d.h"

namespace UI {

class VRSettingPanel : public SettingPanelBase {
  public:
    // --- set when the template is built ---
    std::vector<engine::Ref<VRButton>> buttons;
    std::vector<std::shared_ptr<engine::Texture2D>> onImages;

    int buttonCount() const override { return static_cast<int>(buttons.size()); }
    std::shared_ptr<engine::Texture2D> defaultImage(int i) const;

  protected:
    int onImageCount() const override { return static_cast<int>(onImages.size()); }
    void SubscribeButton(int i) override;
    void SwitchButton(int i, bool on) override;
    void CaptureDefault(int i) override;
    void ShowOnImage(int i) override;
    void ShowDefaultImage(int i) override;

  private:
    std::vector<std::shared_ptr<engine::Texture2D>> _defaultImages;
};

}  // namespace UI
