#pragma once
// The tutorial scene: nothing happens until it is entered (or whoever opened it Direct calls
// LoadedInit); the tutorial's result returns to the menu, as a first entry or as a return from
// the menu.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/core/interfaces/tutorial_interface.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Scene {

class Tutorial : public engine::Component, public Interface::IScene {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    // Opened from the menu, it returns there; any other way in is a first run's.
    void Enter(const Interface::SceneEntry& entry) override;
    void LoadedInit();
    void TutorialResult(const Services::EventDispatcher<Types::TutorialEvent>::Event& e);

    // True when the tutorial was opened from the menu.
    bool menuAccess() const { return _menuAccess; }
    void setMenuAccess(bool access) { _menuAccess = access; }

  private:
    bool _menuAccess = false;
};

}  // namespace Scene
