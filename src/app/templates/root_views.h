#pragma once
// The parts of the root template that the views need, built in code:
//   AppMain root
//     Canvas        the 2D canvas of the touch screens (AppMain.canvas): scaled from the
//                   1920 x 1080 layout so the whole layout fits the screen
//     EventSystem   with the pointer module (mouse, touch)
//     MessageBox    on the root itself, its dialog under Canvas once initialised
//   the rig's board rig
//     VRFirstLoading  the start-up loading view (AppMain.firstLoading)
// It also installs the root's message-box hook and, while the stage is not built, the
// placeholder stage manager.
namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace Services {
class AppMain;
}

namespace UI {

// Builds the views into the root object and the rig. Call inside the root's awake batch, so the
// references are in place before AppMain wakes.
void BuildRootViews(engine::World& world, engine::GameObject& root, Services::AppMain& app,
                    engine::GameObject* rig);

}  // namespace UI
