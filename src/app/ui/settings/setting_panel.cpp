/*
 * Reads and replaces the sprite on a touch button's image for SettingPanelOf.
 */
#include "app/ui/settings/setting_panel.h"

#include "app/ui/panels/ui_utils.h"
#include "engine/ui2d/graphic.h"

namespace UI {

std::shared_ptr<engine::Sprite> TouchChoiceKind::PictureOf(engine::Button* button) {
    // A null button or one without an Image gives a null picture.
    engine::Image* image = button ? button->gameObject().GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite : nullptr;
}

void TouchChoiceKind::Show(engine::Button* button, std::shared_ptr<engine::Sprite> picture) {
    UIUtils::SetSprite(button, std::move(picture));
}

}  // namespace UI
