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
    tutorialObject->AddEventListener(
        Types::TutorialEvent::Result,
        Interface::ITutorial::EventHandler::Bind(this, &Tutorial::TutorialResult));
    tutorialObject->StartTutorial();
}

void Tutorial::TutorialResult(const Services::EventDispatcher<Types::TutorialEvent>::Event& /*e*/) {
    // The change destroys this scene at once: take what the callback needs now.
    const bool fromMenu = _menuAccess;
    SceneManager::ChangeScene(SceneName::MovieMenu, [fromMenu](Interface::IScene* scene) {
        if (!scene) return;
        auto* menu = scene->gameObject().GetComponent<Interface::IMovieMenu>();
        if (!menu) return;
        if (fromMenu) {
            menu->StartReturnFromMenu(false);
        } else {
            menu->StartOpeningMode();
        }
    });
}

}  // namespace Scene
