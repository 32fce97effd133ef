#pragma once
// The VR-mode choice panel: gaze buttons, pictures are the buttons' "_MainTex" textures.
// Switching the buttons off switches their colliders, so the gaze cannot press them.
#include <memory>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/settings/setting_panel_of.h"
#include "engine/render/texture2d.h"

namespace UI {

struct GazeChoiceKind {
    using Pressable = GazePressable;
    using Picture = engine::Texture2D;
    static std::shared_ptr<engine::Texture2D> PictureOf(VRButton* button);
    static void Show(VRButton* button, std::shared_ptr<engine::Texture2D> picture);
};

class VRSettingPanel : public SettingPanelOf<GazeChoiceKind> {};

}  // namespace UI
