/*
 * Builds one step of a wizard, a title, an optional caption and a grid of labelled buttons, either
 * on the 2D canvas or as quads and 3D text ahead of the viewer. Both forms take the same button
 * specs and share the grid arithmetic. While building, each collects the step's objects for its
 * panel and, in matching order, the buttons and their chosen pictures for its setting panel.
 * Further pictures can be added to a finished step, and the two forms bring them into the panel
 * differently.
 */
#include "app/templates/wizard_choices.h"

#include <memory>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/wizard_art.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/templates/template_objects.h"
#include "app/templates/ui2d_builders.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/table_text.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/rect_transform.h"

namespace UI::Choices {
namespace {

// Centre of button i in a grid of n buttons, rows filled from the top.
engine::Vec2 GridPlace(int i, int n, const ChoiceLayout& l) {
    // At least one column, so the divisions below hold even for a layout of zero columns, and no
    // more columns than buttons. Five buttons in three columns make (5 + 2) / 3 = 2 rows.
    const int cols = std::max(1, std::min(l.columns, n));
    const int rows = (n + cols - 1) / cols;
    const int row = i / cols, col = i % cols;
    // A last row that is not full is centred by its own count. Of five buttons in three columns,
    // button 3 is column 0 of a row of two, so its x is -0.5 steps and button 4's is +0.5.
    const int inRow = std::min(cols, n - row * cols);
    const float stepX = l.buttonSize.x + l.gap.x, stepY = l.buttonSize.y + l.gap.y;
    const float x = (col - (inRow - 1) * 0.5f) * stepX;
    // Up is positive, so row 0 gets the greatest y: with two rows, +0.5 and then -0.5 steps about
    // the layout's centre.
    const float y = ((rows - 1) * 0.5f - row) * stepY;
    return l.centre + engine::Vec2(x, y);
}

// Rounds to the nearest whole pixel, 99.5 becoming 100. Meant for sizes, as adding a half before
// the cut rounds correctly only from zero up.
int Pixels(float units) {
    return static_cast<int>(units + 0.5f);
}

}  // namespace

// An empty id means the text has no table entry and keeps the wording it was built with.
void FollowTable(engine::GameObject& obj, const TextKey& key) {
    if (!key.id.empty()) FromTable(obj, key.id, key.index);
}

TouchStep BuildTouchStep(engine::World& world, engine::GameObject* parent, const std::string& name,
                         const std::string& title, const std::string& caption,
                         const std::vector<ChoiceButtonSpec>& buttons, const ChoiceLayout& layout,
                         const StepTexts& texts) {
    TouchStep step;
    step.object = Art::Stretched(world, name, parent);
    std::vector<engine::Ref<engine::GameObject>> members;

    // The title's box is 80 high around 300 and so ends at 260, exactly where the caption's box,
    // 50 high around 235, begins.
    engine::GameObject* titleObj = Art::Element(world, "Title", step.object, {1600, 80}, {0, 300});
    Art::AddLabel(titleObj, title, Look::kTitleUnits, Look::Text);
    FollowTable(*titleObj, texts.title);
    members.emplace_back(titleObj);
    // Without a caption no object is made, and the caption's table key goes unused.
    if (!caption.empty()) {
        engine::GameObject* cap = Art::Element(world, "Caption", step.object, {1600, 50}, {0, 235});
        Art::AddLabel(cap, caption, Look::kCaptionUnits, Look::kTextSecondary);
        FollowTable(*cap, texts.caption);
        members.emplace_back(cap);
    }

    const int w = Pixels(layout.buttonSize.x), h = Pixels(layout.buttonSize.y);
    // One picture of each state serves the whole grid, which works because all buttons have the
    // layout's size.
    auto idle = engine::Sprite::Create(Art::ChoiceButton(w, h, false));
    auto chosen = engine::Sprite::Create(Art::ChoiceButton(w, h, true));
    std::vector<engine::Ref<engine::Button>> refs;
    std::vector<std::shared_ptr<engine::Sprite>> onImages;
    const int n = static_cast<int>(buttons.size());
    for (int i = 0; i < n; ++i) {
        engine::GameObject* b =
            Art::Element(world, buttons[static_cast<size_t>(i)].name, step.object,
                         layout.buttonSize, GridPlace(i, n, layout));
        auto* image = b->AddComponent<engine::Image>();
        image->sprite = idle;
        auto* button = b->AddComponent<engine::Button>();
        // A child stretched over its button, so the text stays centred on it wherever the grid
        // puts it.
        engine::GameObject* label = Art::Stretched(world, "Label", b);
        Art::AddLabel(label, buttons[static_cast<size_t>(i)].label, Look::kBodyUnits, Look::Text);
        FollowTable(*label, buttons[static_cast<size_t>(i)].text);
        members.emplace_back(b);
        members.emplace_back(label);
        refs.emplace_back(button);
        // The same sprite is pushed once per button to keep this list as long as the list of
        // buttons, entry i belonging to button i.
        onImages.push_back(chosen);
        step.buttons.push_back(b);
    }

    step.panel = step.object->AddComponent<Panel>();
    step.panel->children = members;
    step.choice = step.object->AddComponent<SettingPanel>();
    step.choice->buttons = refs;
    step.choice->onImages = onImages;
    return step;
}

// The picture becomes a child of the step either way; joinPanel decides only whether it is also a
// member of the step's panel.
engine::GameObject* AddTouchPicture(engine::World& world, TouchStep& step, const std::string& name,
                                    engine::Vec2 at, engine::Vec2 size,
                                    std::shared_ptr<engine::Texture2D> picture, bool joinPanel) {
    engine::GameObject* obj = Art::Element(world, name, step.object, size, at);
    engine::Image* image = Art::AddImage(obj, std::move(picture));
    // A picture lying over a button must not take the touch meant for it.
    image->raycastTarget = false;
    if (joinPanel && step.panel) {
        step.panel->children.emplace_back(obj);
        // The panel was given its members when the step was built, so it is reset to take in the
        // longer list.
        step.panel->Reset();
    }
    return obj;
}

// The letters are sized by the angle they span, so distance has to be the real viewing distance,
// not the z of the position, which is relative to the parent. Returns the object rather than the
// text component, as callers need it for the panel's list and the text table.
engine::GameObject* AddVRText(engine::World& world, engine::GameObject* parent,
                              const std::string& name, const std::string& text, engine::Vec3 at,
                              float degrees, float distance, const engine::Color& colour) {
    engine::GameObject* obj = TemplateObjects::Child(world, name, parent, at);
    auto* t = obj->AddComponent<engine::TextMesh>();
    t->text = text;
    t->fontSize = Look::kMeshFontSize;
    t->characterSize = Look::CharacterSizeFor(degrees, distance);
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->alignment = engine::TextAlignment::Center;
    t->color = colour;
    return obj;
}

VRStep BuildVRStep(engine::World& world, engine::GameObject* parent, const std::string& name,
                   const std::string& title, const std::string& caption, float distance,
                   const std::vector<ChoiceButtonSpec>& buttons, const ChoiceLayout& layout,
                   const StepTexts& texts) {
    VRStep step;
    // The step stands this far ahead of the parent, and its title, caption and buttons are placed
    // around its own origin. The same distance sizes the texts, so they come out right for an eye
    // at the parent's origin.
    step.object = TemplateObjects::Child(world, name, parent, {0, 0, distance});
    std::vector<engine::Ref<engine::GameObject>> members;
    engine::GameObject* titleObj = AddVRText(world, step.object, "Title", title, {0, 0.55f, 0},
                                             Look::kTitleDeg, distance, Look::Text);
    FollowTable(*titleObj, texts.title);
    members.emplace_back(titleObj);
    if (!caption.empty()) {
        engine::GameObject* cap = AddVRText(world, step.object, "Caption", caption, {0, 0.41f, 0},
                                            Look::kCaptionDeg, distance, Look::kTextSecondary);
        FollowTable(*cap, texts.caption);
        members.emplace_back(cap);
    }

    // The pictures are painted at 400 pixels a metre: sharp at 2.5 m on the desktop window.
    const int w = static_cast<int>(layout.buttonSize.x * 400),
              h = static_cast<int>(layout.buttonSize.y * 400);
    // These textures are shared by the whole grid, but PictureQuad creates a separate material for
    // each button, so one button's picture can be changed without the others following.
    auto idle = Art::ChoiceButton(w, h, false);
    auto chosen = Art::ChoiceButton(w, h, true);
    std::vector<engine::Ref<VRButton>> refs;
    std::vector<std::shared_ptr<engine::Texture2D>> onImages;
    const int n = static_cast<int>(buttons.size());
    for (int i = 0; i < n; ++i) {
        const engine::Vec2 at = GridPlace(i, n, layout);
        engine::GameObject* b = TemplateObjects::PictureQuad(
            world, step.object, buttons[static_cast<size_t>(i)].name, {at.x, at.y, 0},
            layout.buttonSize, Services::ShaderNames::kGazeButton, idle);
        auto* box = b->AddComponent<engine::BoxCollider>();
        // As wide and high as the visible button, so the gaze hits just what is seen, and 2 cm
        // deep.
        box->size = engine::Vec3(layout.buttonSize.x, layout.buttonSize.y, 0.02f);
        auto* button = b->AddComponent<VRButton>();
        // The index equals the button's place in the specs and in the lists filled below; keep
        // them in step when changing the loop.
        button->setIndex(i);
        // The label floats just in front of its button, so the gaze ray still hits the button.
        engine::GameObject* label =
            AddVRText(world, step.object, buttons[static_cast<size_t>(i)].name + "Label",
                      buttons[static_cast<size_t>(i)].label, {at.x, at.y, -0.01f}, Look::kBodyDeg,
                      distance, Look::Text);
        FollowTable(*label, buttons[static_cast<size_t>(i)].text);
        // Button and label are both listed, since the label is not beneath the button in the tree.
        members.emplace_back(b);
        members.emplace_back(label);
        refs.emplace_back(button);
        onImages.push_back(chosen);
        step.buttons.push_back(b);
    }
    step.panel = step.object->AddComponent<VRPanel>();
    step.panel->children = members;
    step.choice = step.object->AddComponent<VRSettingPanel>();
    step.choice->buttons = refs;
    step.choice->onImages = onImages;
    return step;
}

// With joinPanel set, call this before the step is first enabled: the member list is extended
// without the reset that AddTouchPicture does. Position is in the step's frame, so z = 0 is level
// with the buttons and a negative z is nearer to the viewer.
engine::GameObject* AddVRPicture(engine::World& world, VRStep& step, const std::string& name,
                                 engine::Vec3 at, engine::Vec2 size,
                                 std::shared_ptr<engine::Texture2D> picture, bool joinPanel) {
    engine::GameObject* obj = TemplateObjects::PictureQuad(
        world, step.object, name, at, size, Services::ShaderNames::kUnlit, std::move(picture));
    // The panel collects its members at its first enable, which has not run yet.
    if (joinPanel && step.panel) step.panel->children.emplace_back(obj);
    return obj;
}

}  // namespace UI::Choices
