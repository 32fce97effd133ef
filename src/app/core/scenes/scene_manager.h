#pragma once
// Swaps the one scene that exists at a time: destroys the current scene object and instantiates
// the next template (by name) asynchronously, then enters its IScene controller the way asked for
// (IScene::Enter) and hands it to the completion callback - both before the new scene's
// components run Start. Safe from inside an event
// handler: the old scene stops at once and is torn down at the end of the frame. Added to the
// root object by AppMain; all state is static.
#include <functional>
#include <string>

#include "app/core/interfaces/scene_interface.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Services {
class AppMain;
}

namespace Scene {

// The scene template names.
namespace SceneName {
constexpr const char* Initializer = "Initializer";
constexpr const char* MovieMenu = "MovieMenu";
constexpr const char* SettingWizard = "SettingWizard";
constexpr const char* TutorialSMP = "TutorialSMP";
constexpr const char* SettingMenu = "SettingMenu";
constexpr const char* MoviePlayer = "MoviePlayer";
}  // namespace SceneName

class SceneManager : public engine::Component {
  public:
    using OnComplete = std::function<void(Interface::IScene*)>;

    // Does nothing until the manager has been enabled once. Without an entry the scene is entered
    // Direct: the callback drives it.
    static void ChangeScene(const std::string& name, OnComplete onComplete = nullptr);
    static void ChangeScene(const std::string& name, Interface::SceneEntry entry,
                            OnComplete onComplete = nullptr);

    static Services::AppMain* app();
    static engine::GameObject* current();
    static Interface::IScene* scene();
    // The name of the current scene object, or "" while there is none.
    static std::string currentName();

  protected:
    void OnEnable() override;
};

}  // namespace Scene
