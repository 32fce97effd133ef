#pragma once
// The touch-mode choice panel: 2D buttons pressed by touch, pictures are sprites on the buttons'
// images.
#include <memory>

#include "app/ui/panels/pressable.h"
#include "app/ui/settings/setting_panel_of.h"
#include "engine/render/sprite.h"
#include "engine/ui2d/button.h"

namespace UI {

struct TouchChoiceKind {
    using Pressable = TouchPressable;
    using Picture = engine::Sprite;
    static std::shared_ptr<engine::Sprite> PictureOf(engine::Button* button);
    static void Show(engine::Button* button, std::shared_ptr<engine::Sprite> picture);
};

class SettingPanel : public SettingPanelOf<TouchChoiceKind> {};

}  // namespace UI
