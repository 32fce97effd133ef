/*
 * Adds the views to the root object: a scaled 2D canvas with its event system, the message box and
 * the start-up loading view. BuildRootViews installs the message-box hook, then hangs the pieces
 * on the root and stores them in AppMain. The hook finds the MessageBox when it runs, not when it
 * is installed, so it may be set before the component exists.
 */
#include "app/templates/root_views.h"

#include "app/art/look.h"
#include "app/camera/camera_base.h"
#include "app/core/app_main.h"
#include "app/core/app_services.h"
#include "app/core/prefab_loader.h"
#include "app/templates/dialog_template.h"
#include "app/templates/loading_templates.h"
#include "app/ui/dialogs/message_box.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/pointer_input_module.h"

namespace UI {
namespace {

engine::GameObject* BuildCanvas(engine::World& world, engine::GameObject& root) {
    engine::GameObject* canvas = world.CreateObject("Canvas", &root.transform());
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {Look::kLayoutWidth, Look::kLayoutHeight};
    // Expand takes the smaller of the two ratios: for a 1920 x 1080 layout on a 2400 x 1080 screen
    // the scale is 1, and the spare width becomes extra canvas.
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    engine::GameObject* events = world.CreateObject("EventSystem", &root.transform());
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::PointerInputModule>();
    return canvas;
}

void InstallMessageBox() {
    auto& services = Services::AppServices::Get();
    // A hook that is already set is kept.
    if (services.initMessageBox) return;
    services.initMessageBox = [](engine::GameObject& root) {
        if (auto* box = root.GetComponent<MessageBox>()) {
            box->Init();
        } else {
            engine::Log::Error("the root object carries no MessageBox");
        }
    };
}

}  // namespace

void BuildRootViews(engine::World& world, engine::GameObject& root, Services::AppMain& app,
                    engine::GameObject* rig) {
    InstallMessageBox();

    engine::GameObject* canvas = BuildCanvas(world, root);
    app.canvas = canvas;
    root.AddComponent<MessageBox>()->canvas = canvas;

    // The loading view turns with the head on the rig's board, so it covers the view wherever
    // the viewer looks while the application starts.
    auto* camera = rig ? rig->GetComponent<CameraSet::CameraBase>() : nullptr;
    engine::GameObject* board = camera ? camera->cameraBoradRig.get() : nullptr;
    engine::GameObject* view = Services::InstantiateTemplate(kVrFirstLoadingTemplate);
    // AppMain.firstLoading is left as it was when no view could be made.
    if (!view) return;
    if (board) {
        // Passing false keeps the template's local pose, now measured from the board.
        view->transform().SetParent(&board->transform(), false);
    } else {
        view->transform().setLocalPosition({0, 0, kLoadingBoardDistance});
        view->setSurviveSceneChange(true);
    }
    app.firstLoading = view;
}

}  // namespace UI
