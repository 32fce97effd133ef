#pragma once
// What the application root and the start scene ask of the loading view shown at start-up. The
// view dispatches Complete when it starts to open and Finish once, when it has opened.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"

namespace Interface {

class IFirstLoading {
  public:
    using EventHandler = Services::EventDispatcher<UI::EventType>::Delegate;

    virtual ~IFirstLoading() = default;
    virtual void StartLoading() = 0;
    virtual void AddEventListener(UI::EventType eventType, EventHandler callback) = 0;
    // Set by the start scene once the stage is placed and the camera set.
    virtual void setInitReady(bool ready) = 0;
    virtual bool initReady() const = 0;
};

}  // namespace Interface
