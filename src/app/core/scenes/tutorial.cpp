/*
 * Connects the tutorial view to the scene flow: entering records where the user came from and
 * starts the view, and the view's result turns that record back into the way the menu is entered.
 */
#include "app/core/scenes/tutorial.h"

#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "engine/core/log.h"

namespace Scene {

void Tutorial::LoadedInit() {
    auto* tutorialObject =
        Component::gameObject().GetComponentInChildren<Interface::ITutorial>(true);
    if (!tutorialObject) {
        engine::Log::Error("not add component");
        return;
    }
    // Listening comes before starting, so a result raised during StartTutorial() is still
    // received.
    tutorialObject->AddEventListener(
        Types::TutorialEvent::Result,
        Interface::ITutorial::EventHandler::Bind(this, &Tutorial::TutorialResult));
    tutorialObject->StartTutorial();
}

void Tutorial::Enter(const Interface::SceneEntry& entry) {
    // A Direct entry leaves setMenuAccess() and LoadedInit() to the caller; running LoadedInit()
    // here too would add the listener twice.
    if (entry.way == Interface::SceneEntry::Way::Direct) return;
    setMenuAccess(entry.way == Interface::SceneEntry::Way::FromMenu);
    LoadedInit();
}

void Tutorial::TutorialResult(const Services::EventDispatcher<Types::TutorialEvent>::Event& /*e*/) {
    // The change destroys this scene at once: take what the callback needs now.
    const bool fromMenu = _menuAccess;
    using Way = Interface::SceneEntry::Way;
    SceneManager::ChangeScene(SceneName::MovieMenu, {fromMenu ? Way::FromMenu : Way::Opening});
}

}  // namespace Scene
