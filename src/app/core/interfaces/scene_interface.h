#pragma once
// Every scene controller: the component on the root of a scene template.
namespace engine {
class GameObject;
}

namespace Interface {

// How a scene is entered. Whoever changes the scene says which way; the new scene's controller
// acts on it as it arrives (IScene::Enter), so no caller reaches into another scene's controller.
struct SceneEntry {
    enum class Way {
        // Nothing to act on: the caller drives the new scene itself (a movie for the player).
        Direct,
        // The run's own way in: the start-up opening the menu, the wizard's tutorial, the
        // tutorial's end after a first run, a script's open-scene.
        Opening,
        // Opened from the menu (the settings, the tutorial), or back to the menu from them.
        FromMenu,
        // Back to the menu from a movie.
        FromPlayer,
    };
    Way way = Way::Direct;
    // Back to the menu from the settings: the language or region changed, so the list reloads.
    bool listReload = false;
};

class IScene {
  public:
    virtual ~IScene() = default;
    // The scene object that carries the controller. A component implements it as
    //   engine::GameObject& gameObject() const override { return Component::gameObject(); }
    virtual engine::GameObject& gameObject() const = 0;
    // Called once as the scene arrives, before its components start. A scene that needs nothing
    // of the way it was entered keeps this.
    virtual void Enter(const SceneEntry& entry) { (void)entry; }
};

}  // namespace Interface
