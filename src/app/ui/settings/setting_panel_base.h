#pragma once
// The behaviour both choice panels share: a row of buttons, one of which is the selection, shown
// by its "on" picture; a press plays the click and raises Result (also for the button already
// selected). The variants differ only in what a button and a picture are.
#include "app/core/event_dispatcher.h"
#include "app/ui/settings/setting_panel_interface.h"

namespace UI {

class SettingPanelBase : public Services::EventDispatcher<UI::EventType>, public ISettingPanel {
  public:
    void AddEventListener(UI::EventType t, EventHandler h) override {
        EventDispatcher::AddEventListener(t, std::move(h));
    }
    void RemoveEventListener(UI::EventType t, const EventHandler& h) override {
        EventDispatcher::RemoveEventListener(t, h);
    }
    int selected() const override { return _selected; }
    void setSelected(int v) override;
    bool buttonEnabled() const override { return _buttonEnabled; }
    // A change switches every button and raises ChangeEnabled; the same value does nothing.
    void setButtonEnabled(bool enabled) override;
    void SetButtonEnabled(bool enabled) { setButtonEnabled(enabled); }
    void OnShow() override { DispatchEvent(UI::EventType::OnShow); }
    void OnHide() override { DispatchEvent(UI::EventType::OnHide); }

    // What a press of button i does (after the click sound): select it, raise Result.
    void PressChoice(int i);
    // The default pictures are kept (onImages and buttons agree in length).
    bool hasDefaultImages() const { return _hasDefaults; }
    engine::GameObject& gameObject() const { return Component::gameObject(); }

  protected:
    void OnEnable() override;
    // Set-up on first enable (also run by an early setSelected from a companion).
    void Init();

    virtual int onImageCount() const = 0;
    // Subscribes the press of button i to PressChoice(i) after the click.
    virtual void SubscribeButton(int i) = 0;
    virtual void SwitchButton(int i, bool on) = 0;
    // Keeps button i's current picture as its default.
    virtual void CaptureDefault(int i) = 0;
    virtual void ShowOnImage(int i) = 0;
    virtual void ShowDefaultImage(int i) = 0;

  private:
    int _selected = -1;
    bool _buttonEnabled = true;
    bool _inited = false;
    bool _hasDefaults = false;
};

}  // namespace UI
