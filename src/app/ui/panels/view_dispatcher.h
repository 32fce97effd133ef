#pragma once
// A view seen through its interface (ISettingWizard, ISettingMenu, ITutorial): the interface's
// listener calls and its object, answered by the view's own dispatcher.
#include <utility>

#include "app/core/event_dispatcher.h"
#include "engine/core/game_object.h"

namespace UI {

template <class Event, class Interface>
class ViewDispatcher : public Services::EventDispatcher<Event>, public Interface {
  public:
    using Dispatcher = Services::EventDispatcher<Event>;
    using Handler = typename Dispatcher::Delegate;

    void AddEventListener(Event t, Handler h) override {
        Dispatcher::AddEventListener(t, std::move(h));
    }
    void RemoveEventListener(Event t, const Handler& h) override {
        Dispatcher::RemoveEventListener(t, h);
    }
    engine::GameObject& gameObject() const override { return engine::Component::gameObject(); }
};

}  // namespace UI
