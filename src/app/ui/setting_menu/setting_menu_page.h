#pragma once
// A page of the settings view as the view drives it: the page's choice panel (its Result,
// OnShow, OnHide and ChangeEnabled events, its button switch) and, on the first page, which page
// the pressed entry opens. Choice panels get these through ChoicePage<T> below, so the view
// never depends on one panel class.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/ui/setting_menu/setting_menu_panel_type.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace UI {

class ISettingMenuPage {
  public:
    virtual ~ISettingMenuPage() = default;
    // The choice panel's dispatcher (Result, OnShow, OnHide, ChangeEnabled).
    virtual Services::EventDispatcher<UI::EventType>* pageEvents() const = 0;
    virtual bool buttonEnabled() const = 0;
    virtual void SetButtonEnabled(bool enabled) = 0;
    virtual void OnShow() = 0;
    virtual void OnHide() = 0;
};

// The first page's companion: the page the pressed entry opens (Menu until one was pressed).
class ISettingMenuResult {
  public:
    virtual ~ISettingMenuResult() = default;
    virtual SettingMenuPanelType result() const = 0;
};

// Makes a choice panel T on the same object a page. T is an EventDispatcher<UI::EventType> with
// buttonEnabled(), SetButtonEnabled(bool), OnShow() and OnHide().
template <class T>
class ChoicePage : public engine::Component, public ISettingMenuPage {
  public:
    Services::EventDispatcher<UI::EventType>* pageEvents() const override { return panel(); }
    bool buttonEnabled() const override {
        T* p = panel();
        return p && p->buttonEnabled();
    }
    void SetButtonEnabled(bool enabled) override {
        if (T* p = panel()) p->SetButtonEnabled(enabled);
    }
    void OnShow() override {
        if (T* p = panel()) p->OnShow();
    }
    void OnHide() override {
        if (T* p = panel()) p->OnHide();
    }

  private:
    T* panel() const { return gameObject().template GetComponent<T>(); }
};

}  // namespace UI
