#pragma once
// The first-run wizard scene: when the wizard view reports its result, the push registration
// starts and the tutorial follows.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/core/interfaces/setting_wizard_interface.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Scene {

class Wizard : public engine::Component, public Interface::IScene {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    void WizardResult(const Services::EventDispatcher<UI::EventType>::Event& e);

  protected:
    void OnEnable() override;

  private:
    // The object carrying the wizard view; the view is looked up on it when needed.
    engine::Ref<engine::GameObject> _wizerdObject;
    bool _enabledOnce = false;
};

}  // namespace Scene
