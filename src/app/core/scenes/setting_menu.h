#pragma once
// The settings scene: its result returns to the menu, reloading the catalogue when the language
// or the region was changed.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/core/interfaces/setting_menu_interface.h"
#include "app/records/types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Scene {

class SettingMenu : public engine::Component, public Interface::IScene {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    void SettingResult(const Services::EventDispatcher<UI::EventType>::Event& e);

  protected:
    void OnEnable() override;

  private:
    Types::LanguageType _lang = Types::LanguageType::None;
    Types::RegionType _region = Types::RegionType::None;
    bool _enabledOnce = false;
};

}  // namespace Scene
