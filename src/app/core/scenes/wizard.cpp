/*
 * Listens for the wizard view's result, then removes the view, starts the notification set-up and
 * moves on to the tutorial.
 */
#include "app/core/scenes/wizard.h"

#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Scene {

void Wizard::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    auto* view = Component::gameObject().GetComponentInChildren<Interface::ISettingWizard>(true);
    if (!view) {
        engine::Log::Error("not add component");
        return;
    }
    // Held as a Ref, so the result handler can tell whether the view's object still exists.
    _wizerdObject = engine::Ref<engine::GameObject>(view->gameObject());
    view->AddEventListener(UI::EventType::Result, Interface::ISettingWizard::EventHandler::Bind(
                                                      this, &Wizard::WizardResult));
}

void Wizard::WizardResult(const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    if (engine::GameObject* view = _wizerdObject.get()) {
        // Cleared before the destroy, so a repeated result finds no view to destroy again.
        _wizerdObject.Reset();
        world().Destroy(view);
    }
    if (Services::AppMain* app = Services::AppMain::Origin()) app->NotificationInit();
    // Opening makes the tutorial record that it was not reached from the menu, so its own result
    // enters the menu as Opening too.
    SceneManager::ChangeScene(SceneName::TutorialSMP, {Interface::SceneEntry::Way::Opening});
    engine::Log::Info("Result");
}

}  // namespace Scene
