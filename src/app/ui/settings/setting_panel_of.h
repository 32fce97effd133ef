#pragma once
// A choice panel of one kind: its buttons and their "on" pictures, driven through the kind's
// pressable adapter; Kind says what a picture is and how a button shows one. Button i is choice i;
// onImages[i] is its "on" picture (empty: pictures never change).
#include <memory>
#include <vector>

#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "app/ui/settings/setting_panel_base.h"
#include "engine/core/object.h"

namespace UI {

// Kind: Pressable (TouchPressable or GazePressable), Picture, and
// static std::shared_ptr<Picture> PictureOf(Button*), static void Show(Button*, picture).
template <class Kind>
class SettingPanelOf : public SettingPanelBase {
  public:
    using Button = typename Kind::Pressable::Button;
    using Picture = typename Kind::Picture;

    // --- set when the template is built ---
    std::vector<engine::Ref<Button>> buttons;
    std::vector<std::shared_ptr<Picture>> onImages;

    int buttonCount() const override { return static_cast<int>(buttons.size()); }
    // Button i's own picture, kept at set-up (null when there are no defaults).
    std::shared_ptr<Picture> defaultImage(int i) const {
        if (i < 0 || i >= static_cast<int>(_defaultImages.size())) return nullptr;
        return _defaultImages[static_cast<size_t>(i)];
    }

  protected:
    int onImageCount() const override { return static_cast<int>(onImages.size()); }
    void SubscribeButton(int i) override {
        engine::Ref<SettingPanelOf> self(this);
        // A gaze press sounds twice: the rig plays its own click as well.
        typename Kind::Pressable(buttons[static_cast<size_t>(i)]).OnPress(*this, [self, i] {
            SettingPanelOf* panel = self.get();
            if (!panel) return;
            Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
            panel->PressChoice(i);
        });
    }
    void SwitchButton(int i, bool on) override {
        typename Kind::Pressable(buttons[static_cast<size_t>(i)]).setTakesPresses(on);
    }
    void CaptureDefault(int i) override {
        if (_defaultImages.size() != buttons.size()) _defaultImages.assign(buttons.size(), nullptr);
        _defaultImages[static_cast<size_t>(i)] =
            Kind::PictureOf(buttons[static_cast<size_t>(i)].get());
    }
    void ShowOnImage(int i) override {
        if (Button* b = buttons[static_cast<size_t>(i)].get())
            Kind::Show(b, onImages[static_cast<size_t>(i)]);
    }
    void ShowDefaultImage(int i) override {
        if (Button* b = buttons[static_cast<size_t>(i)].get()) Kind::Show(b, defaultImage(i));
    }

  private:
    std::vector<std::shared_ptr<Picture>> _defaultImages;
};

}  // namespace UI
