#pragma once
// "Dialog": the message box's dialog, built in code.
//   Dialog (Panel, UI::Dialog), stretched over the canvas
//     BackgroundMask   the dimming layer (black; half the dialog's alpha)
//     Window           a rounded dark panel with a light edge, 880 x 420
//     Message          body text, centred
//     OK, Cancel       large rounded buttons, 280 x 100, at x +175 / -175 (OK alone at 0)
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace UI {

engine::GameObject* BuildDialog(engine::World& world);

}  // namespace UI
