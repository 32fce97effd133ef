#pragma once
// The tutorial view as its scene controller sees it. Result: the user has finished.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/tutorial_event.h"

namespace engine {
class GameObject;
}

namespace Interface {

class ITutorial {
  public:
    using EventHandler = Services::EventDispatcher<Types::TutorialEvent>::Delegate;

    virtual ~ITutorial() = default;
    virtual void AddEventListener(Types::TutorialEvent eventType, EventHandler callback) = 0;
    virtual void RemoveEventListener(Types::TutorialEvent eventType,
                                     const EventHandler& callback) = 0;
    virtual engine::GameObject& gameObject() const = 0;
    virtual void StartTutorial() = 0;
};

}  // namespace Interface
