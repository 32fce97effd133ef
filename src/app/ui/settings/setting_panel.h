#pragma once
// The touch-mode choice panel: 2D buttons pressed by touch, pictures are sprites on the buttons'
// images. Button i is choice i; onImages[i] is its "on" picture (empty: pictures never change).
#include <memory>
#include <vector>

#include "app/ui/settings/setting_panel_base.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui2d/button.h"

namespace UI {

class SettingPanel : public SettingPanelBase {
  public:
    // --- set when the template is built ---
    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<std::shared_ptr<engine::Sprite>> onImages;

    int buttonCount() const override { return static_cast<int>(buttons.size()); }
    // Button i's own picture, kept at set-up (null when there are no defaults).
    std::shared_ptr<engine::Sprite> defaultImage(int i) const;

  protected:
    int onImageCount() const override { return static_cast<int>(onImages.size()); }
    void SubscribeButton(int i) override;
    void SwitchButton(int i, bool on) override;
    void CaptureDefault(int i) override;
    void ShowOnImage(int i) override;
    void ShowDefaultImage(int i) override;

  private:
    std::vector<std::shared_ptr<engine::Sprite>> _defaultImages;
};

}  // namespace UI
