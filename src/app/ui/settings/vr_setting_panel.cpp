/*
 * Fills in the base panel's hooks for gaze buttons, with textures as pictures. The base's set-up
 * subscribes each button and, when the picture counts agree, captures its texture; later
 * selections swap textures through the same hooks. An empty button reference is skipped but keeps
 * its index.
 */
#include "app/ui/settings/vr_setting_panel.h"

#include <string>

#include "app/content/records/types.h"
#include "app/core/sound_service.h"
#include "app/ui/panels/d3_utils.h"

namespace UI {

std::shared_ptr<engine::Texture2D> VRSettingPanel::defaultImage(int i) const {
    // Also covers a panel that captured no defaults: the list is then empty and each index gives
    // null.
    if (i < 0 || i >= static_cast<int>(_defaultImages.size())) return nullptr;
    return _defaultImages[static_cast<size_t>(i)];
}

void VRSettingPanel::SubscribeButton(int i) {
    VRButton* button = buttons[static_cast<size_t>(i)].get();
    if (!button) return;
    engine::Ref<VRSettingPanel> self(this);
    // The rig plays its own click as well (a gaze press sounds twice).
    button->AddEventListener(
        Types::VRButtonEventType::Press,
        VRButton::Delegate::Keyed(
            this, "choice" + std::to_string(i), [self, i](const VRButton::Event&) {
                VRSettingPanel* panel = self.get();
                if (!panel) return;
                // The click comes before PressChoice, so it sounds before listeners of Result run.
                Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
                panel->PressChoice(i);
            }));
}

void VRSettingPanel::SwitchButton(int i, bool on) {
    if (VRButton* button = buttons[static_cast<size_t>(i)].get()) button->setColliderEnabled(on);
}

void VRSettingPanel::CaptureDefault(int i) {
    // The first capture sizes the list for all buttons, so each i is a valid slot; later captures
    // keep what is already stored.
    if (_defaultImages.size() != buttons.size()) _defaultImages.assign(buttons.size(), nullptr);
    VRButton* button = buttons[static_cast<size_t>(i)].get();
    _defaultImages[static_cast<size_t>(i)] =
        button ? D3Utils::GetTexture(&button->gameObject()) : nullptr;
}

// onImages is indexed unchecked: the caller must pass an i below onImageCount(), as setSelected
// does.
void VRSettingPanel::ShowOnImage(int i) {
    if (VRButton* button = buttons[static_cast<size_t>(i)].get())
        D3Utils::SetTexture(&button->gameObject(), onImages[static_cast<size_t>(i)]);
}

void VRSettingPanel::ShowDefaultImage(int i) {
    if (VRButton* button = buttons[static_cast<size_t>(i)].get())
        D3Utils::SetTexture(&button->gameObject(), defaultImage(i));
}

}  // namespace UI
