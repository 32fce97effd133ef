#pragma once
// Builders of choice-panel steps in the look of docs/look.md, for the wizard and the settings
// view: a title, a row (or grid) of large, well spaced choice buttons with their labels, and the
// idle and chosen pictures. The companion (language, lens, region, menu) is the caller's to add
// after the panel, so the panel is set up before the companion preselects.
//
// Touch: an element stretched over its parent carrying Panel + SettingPanel; sizes are layout
// units of the 1920 x 1080 layout. VR: an object carrying VRPanel + VRSettingPanel; positions in
// metres relative to the eye, buttons are gaze buttons on quads.
#include <memory>
#include <string>
#include <vector>

#include "app/ui/settings/setting_choices.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "engine/render/texture2d.h"

namespace UI {
class Panel;
class SettingPanel;
class VRPanel;
class VRSettingPanel;
}  // namespace UI

namespace UI::Choices {

struct ChoiceLayout {
    engine::Vec2 buttonSize{440, 130};  // touch: layout units; VR: metres
    engine::Vec2 gap{80, 50};           // between neighbouring buttons
    int columns = 2;
    engine::Vec2 centre{0, -60};  // of the button grid (touch: units from the middle; VR: metres)
};

// The words of a step's title and caption in the text table.
struct StepTexts {
    TextKey title{};
    TextKey caption{};
};

struct TouchStep {
    engine::GameObject* object = nullptr;
    Panel* panel = nullptr;
    SettingPanel* choice = nullptr;
    std::vector<engine::GameObject*> buttons;
};

struct VRStep {
    engine::GameObject* object = nullptr;
    VRPanel* panel = nullptr;
    VRSettingPanel* choice = nullptr;
    std::vector<engine::GameObject*> buttons;
};

// The title sits 300 units above the middle, the caption (may be empty) under it.
TouchStep BuildTouchStep(engine::World& world, engine::GameObject* parent, const std::string& name,
                         const std::string& title, const std::string& caption,
                         const std::vector<ChoiceButtonSpec>& buttons, const ChoiceLayout& layout,
                         const StepTexts& texts = {});
// A picture that joins the step's panel (fades with it), centred at `at` (units), of `size`.
engine::GameObject* AddTouchPicture(engine::World& world, TouchStep& step, const std::string& name,
                                    engine::Vec2 at, engine::Vec2 size,
                                    std::shared_ptr<engine::Texture2D> picture,
                                    bool joinPanel = true);

// distance: of the step's plane from the eye (metres); the title stands 0.55 m above the middle.
VRStep BuildVRStep(engine::World& world, engine::GameObject* parent, const std::string& name,
                   const std::string& title, const std::string& caption, float distance,
                   const std::vector<ChoiceButtonSpec>& buttons, const ChoiceLayout& layout,
                   const StepTexts& texts = {});
engine::GameObject* AddVRPicture(engine::World& world, VRStep& step, const std::string& name,
                                 engine::Vec3 at, engine::Vec2 size,
                                 std::shared_ptr<engine::Texture2D> picture, bool joinPanel = true);

// A VR text in the type scale at its distance from the eye (for titles and labels).
engine::GameObject* AddVRText(engine::World& world, engine::GameObject* parent,
                              const std::string& name, const std::string& text, engine::Vec3 at,
                              float degrees, float distance, const engine::Color& colour);

// Keeps the label on obj in the language of the text table when key names an entry.
void FollowTable(engine::GameObject& obj, const TextKey& key);

}  // namespace UI::Choices
