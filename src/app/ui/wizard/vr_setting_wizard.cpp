/*
 * Hooks the shared wizard up to VR: turns on the gaze cursor through the app's camera rig and
 * passes each alpha change on to the decoration.
 */
#include "app/ui/wizard/vr_setting_wizard.h"

#include "app/core/app_main.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/ui/panels/d3_utils.h"

namespace UI {

void VRSettingWizard::Place() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* rig = app ? app->cameraSet.get() : nullptr;
    // With no app, rig or camera component, the cursor is left as it is.
    if (auto* camera = rig ? rig->GetComponent<CameraSet::ICamera>() : nullptr)
        camera->setCursorEnabled(true);
}

void VRSettingWizard::ApplyChildAlpha(float a) {
    for (const auto& child : children)
        if (engine::GameObject* obj = child.get(); obj && obj->GetComponent<engine::Renderer>())
            D3Utils::SetAlpha(obj, a);
}

}  // namespace UI
