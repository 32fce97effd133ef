/*
 * Gives setting panels their shared button work: subscribing a click, switching a button, and
 * swapping its sprite between the on image and the one it started with. The index-based methods do
 * not check their index, so it must lie within buttons, and for ShowOnImage within onImages too.
 * CaptureDefault has to run for a button before ShowOnImage does, or the on image would be
 * remembered as its default.
 */
#include "app/ui/settings/setting_panel.h"

#include "app/content/records/types.h"
#include "app/core/sound_service.h"
#include "app/ui/panels/ui_utils.h"
#include "engine/ui2d/graphic.h"

namespace UI {

// Null for an index out of range and for a button whose image was not captured.
std::shared_ptr<engine::Sprite> SettingPanel::defaultImage(int i) const {
    if (i < 0 || i >= static_cast<int>(_defaultImages.size())) return nullptr;
    return _defaultImages[static_cast<size_t>(i)];
}

void SettingPanel::SubscribeButton(int i) {
    engine::Button* button = buttons[static_cast<size_t>(i)].get();
    if (!button) return;
    engine::Ref<SettingPanel> self(this);
    button->onClick.AddListener([self, i] {
        SettingPanel* panel = self.get();
        if (!panel) return;
        Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
        panel->PressChoice(i);
    });
}

void SettingPanel::SwitchButton(int i, bool on) {
    if (engine::Button* button = buttons[static_cast<size_t>(i)].get()) button->setEnabled(on);
}

void SettingPanel::CaptureDefault(int i) {
    // Sized on the first capture: with three buttons it becomes three empty entries, and later
    // calls keep what is stored. A changed button count clears all captured sprites.
    if (_defaultImages.size() != buttons.size()) _defaultImages.assign(buttons.size(), nullptr);
    engine::Button* button = buttons[static_cast<size_t>(i)].get();
    engine::Image* image = button ? button->gameObject().GetComponent<engine::Image>() : nullptr;
    _defaultImages[static_cast<size_t>(i)] = image ? image->sprite : nullptr;
}

void SettingPanel::ShowOnImage(int i) {
    if (engine::Button* button = buttons[static_cast<size_t>(i)].get())
        UIUtils::SetSprite(button, onImages[static_cast<size_t>(i)]);
}

void SettingPanel::ShowDefaultImage(int i) {
    if (engine::Button* button = buttons[static_cast<size_t>(i)].get())
        UIUtils::SetSprite(button, defaultImage(i));
}

}  // namespace UI
