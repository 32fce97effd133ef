#pragma once
// What a companion (language, lens, region, menu page) and an owner (wizard, settings view) see
// of a choice panel, whichever variant it is: its events and its selection.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"

namespace UI {

class ISettingPanel {
  public:
    using EventHandler = Services::EventDispatcher<UI::EventType>::Delegate;

    virtual ~ISettingPanel() = default;
    virtual void AddEventListener(UI::EventType eventType, EventHandler callback) = 0;
    virtual void RemoveEventListener(UI::EventType eventType, const EventHandler& callback) = 0;
    // Index of the selected button; -1 = none.
    virtual int selected() const = 0;
    // Shows v as the selection without raising Result; -1 clears it. A v that names no button is
    // logged and changes nothing.
    virtual void setSelected(int v) = 0;
    virtual int buttonCount() const = 0;
    virtual bool buttonEnabled() const = 0;
    virtual void setButtonEnabled(bool enabled) = 0;
    virtual void OnShow() = 0;
    virtual void OnHide() = 0;
};

}  // namespace UI
