#pragma once
// The first-run wizard view as its scene controller sees it. Result: the user has finished.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"

namespace engine {
class GameObject;
}

namespace Interface {

class ISettingWizard {
  public:
    using EventHandler = Services::EventDispatcher<UI::EventType>::Delegate;

    virtual ~ISettingWizard() = default;
    virtual void AddEventListener(UI::EventType eventType, EventHandler callback) = 0;
    virtual void RemoveEventListener(UI::EventType eventType, const EventHandler& callback) = 0;
    virtual engine::GameObject& gameObject() const = 0;
};

}  // namespace Interface
