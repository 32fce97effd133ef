#pragma once
// Puts a choice panel and its companion on a settings page: which panel class a page uses is
// decided here alone, so the page layouts do not depend on it.
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/game_object.h"
#include "engine/ui2d/button.h"

namespace UI {

// The first page (entries false: a page with no choices of its own, the delete page).
void AttachMenuChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons, bool vr,
                      bool entries = true);
void AttachLanguageChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons);
void AttachRegionChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons);
void AttachLensChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons);
void AttachVRMenuChoice(engine::GameObject& page, const std::vector<VRButton*>& buttons);
void AttachVRLanguageChoice(engine::GameObject& page, const std::vector<VRButton*>& buttons);
void AttachVRRegionChoice(engine::GameObject& page, const std::vector<VRButton*>& buttons);

}  // namespace UI
