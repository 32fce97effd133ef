/*
 * Builds the message dialog as one object tree: a full-size mask, a window picture, a message text
 * and two buttons. The parts are siblings under a stretched root, so the window does not carry the
 * message or buttons with it. Once they exist, their objects go to a Panel and the working
 * components to a Dialog, which receives the text, the buttons and the mask image.
 */
#include "app/templates/dialog_template.h"

#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/templates/ui2d_builders.h"
#include "app/ui/dialogs/dialog.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/table_text.h"
#include "engine/core/templates.h"
#include "engine/ui2d/button.h"

namespace UI {
namespace {

constexpr engine::Vec2 kWindowSize{880, 420};
constexpr engine::Vec2 kButtonSize{280, 100};
constexpr float kMessageY = 60;
// The button, 100 high, spans -162 to -62, while the message, 200 high around 60, ends at -40: a
// gap of 22.
constexpr float kButtonsY = -112;

// Hands back the button and its label through the reference parameters, and the object as the
// result, since the caller needs all three. The picture repeats kButtonSize as the literals 280
// and 100, so a new size has to be entered in both places.
engine::GameObject* MakeButton(engine::World& world, engine::GameObject* parent, const char* name,
                               const char* label, bool primary, engine::Button*& button,
                               engine::Text*& text) {
    engine::GameObject* obj = Art::Element(world, name, parent, kButtonSize, {0, kButtonsY});
    const float radius = kButtonSize.y * 0.5f;  // pill-shaped: clearly a button
    auto picture =
        primary ? Art::RoundedRect(280, 100, radius, Look::kButtonPrimary, Look::kButtonPrimary, 0)
                : Art::RoundedRect(280, 100, radius, Look::kButtonSecondary,
                                   Look::kPanelEdge.WithAlpha(0.55f), 2);
    Art::AddImage(obj, picture);
    button = obj->AddComponent<engine::Button>();
    engine::GameObject* labelObj = Art::Stretched(world, std::string(name) + "Label", obj);
    text =
        Art::AddLabel(labelObj, label, Look::kBodyUnits, primary ? Look::kTextOnLight : Look::Text);
    return obj;
}

engine::GameObject* Build(engine::World& world) {
    engine::GameObject* root = world.CreateObject("Dialog");
    root->AddComponent<engine::RectTransform>()->StretchToParent();

    engine::GameObject* mask = Art::Stretched(world, "BackgroundMask", root);
    // Has the dim colour but alpha 0, so it starts invisible and only the alpha has to change to
    // darken what is behind.
    engine::Image* maskImage = Art::AddImage(mask, nullptr, Look::Dim.WithAlpha(0));

    const float radius = kWindowSize.y * Look::kCornerShare;
    engine::GameObject* window = Art::Element(world, "Window", root, kWindowSize);
    Art::AddImage(window,
                  Art::RoundedRect(880, 420, radius, Look::kPanelFill, Look::kPanelEdge, 1.5f));

    // The width is 880 - 120 = 760, which leaves 60 on each side of the window.
    engine::GameObject* message =
        Art::Element(world, "Message", root, {kWindowSize.x - 2 * 60, 200}, {0, kMessageY});
    engine::Text* text = Art::AddLabel(message, "", Look::kBodyUnits, Look::Text);
    text->lineSpacing = 1.15f;

    engine::Button* ok = nullptr;
    engine::Button* cancel = nullptr;
    engine::Text* okLabel = nullptr;
    engine::Text* cancelLabel = nullptr;
    engine::GameObject* okObj = MakeButton(world, root, "OK", "OK", true, ok, okLabel);
    engine::GameObject* cancelObj =
        MakeButton(world, root, "Cancel", "Cancel", false, cancel, cancelLabel);
    // The dialog lives for the whole run: its words follow the language chosen later.
    FromTable(okLabel->gameObject(), "dialog_buttons", 0);
    // The position in the table matters: every language must list the OK word first and the Cancel
    // word second under this id.
    FromTable(cancelLabel->gameObject(), "dialog_buttons", 1);

    auto* panel = root->AddComponent<Panel>();
    // The mask is left out because it goes to the Dialog separately. The label objects are listed
    // beside their buttons, although they are already children of them.
    panel->children = {
        window, message, okObj, &okLabel->gameObject(), cancelObj, &cancelLabel->gameObject()};
    auto* dialog = root->AddComponent<Dialog>();
    dialog->text = text;
    dialog->btnOK = ok;
    dialog->btnCancel = cancel;
    dialog->backgroundMask = maskImage;
    return root;
}

}  // namespace

engine::GameObject* BuildDialog(engine::World& world) {
    return Build(world);
}

}  // namespace UI
