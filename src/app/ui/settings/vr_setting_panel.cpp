/*
 * Reads and sets the texture that serves as a gaze button's picture.
 */
#include "app/ui/settings/vr_setting_panel.h"

#include "app/ui/panels/d3_utils.h"

namespace UI {

std::shared_ptr<engine::Texture2D> GazeChoiceKind::PictureOf(VRButton* button) {
    return button ? D3Utils::GetTexture(&button->gameObject()) : nullptr;
}

void GazeChoiceKind::Show(VRButton* button, std::shared_ptr<engine::Texture2D> picture) {
    // The button must not be null; SettingPanelOf checks that before calling.
    D3Utils::SetTexture(&button->gameObject(), std::move(picture));
}

}  // namespace UI
