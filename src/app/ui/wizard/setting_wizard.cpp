#include "app/ui/wizard/setting_wizard.h"

#include "app/ui/panels/ui_utils.h"
#include "engine/core/log.h"
#include "engine/ui2d/graphic.h"

namespace UI {

void SettingWizard::Place() {
    // Under whatever the canvas already shows: a message box stays on top of the wizard.
    if (!UIUtils::ShowUnderRootCanvas(gameObject()))
        engine::Log::Warning("SettingWizard: no canvas to show on");
}

void SettingWizard::ApplyChildAlpha(float a) {
    for (const auto& child : children) {
        engine::GameObject* obj = child.get();
        if (!obj) continue;
        // Image and text are tested separately, so an object carrying both has both faded.
        if (auto* image = obj->GetComponent<engine::Image>()) UIUtils::SetAlpha(image, a);
        if (auto* text = obj->GetComponent<engine::Text>()) UIUtils::SetAlpha(text, a);
    }
}

}  // namespace UI
