#pragma once
// A plain choice panel for the settings pages: a row of 2D or gaze buttons; a press plays the
// click, becomes the selection and raises Result. Its companions: MenuEntries (the first page:
// which page the pressed entry opens) and MenuValue (a setting page: what the pressed button
// writes).
#include <functional>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/ui/setting_menu/setting_menu_page.h"
#include "engine/ui2d/button.h"

namespace UI {

class MenuChoicePanel : public Services::EventDispatcher<UI::EventType> {
  public:
    // Set when the template is built: touch buttons or gaze buttons (button i is choice i).
    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<engine::Ref<VRButton>> vrButtons;

    int selected() const { return _selected; }
    void setSelected(int v) { _selected = v; }
    bool buttonEnabled() const { return _buttonEnabled; }
    void SetButtonEnabled(bool enabled);
    void OnShow() { DispatchEvent(UI::EventType::OnShow); }
    void OnHide() { DispatchEvent(UI::EventType::OnHide); }
    void PressChoice(int i);

  protected:
    void OnEnable() override;

  private:
    void VRPress(const Services::EventDispatcher<Types::VRButtonEventType>::Event& e);

    int _selected = -1;
    bool _buttonEnabled = true;
    bool _enabledOnce = false;
};

// The first page: button i opens pages[i].
class MenuEntries : public engine::Component, public ISettingMenuResult {
  public:
    std::vector<SettingMenuPanelType> pages;  // set when the template is built
    bool logPress = false;                    // the VR first page logs the pressed index
    SettingMenuPanelType result() const override { return _result; }

  protected:
    void OnEnable() override;

  private:
    void PanelResult(const Services::EventDispatcher<UI::EventType>::Event& e);
    SettingMenuPanelType _result = SettingMenuPanelType::Menu;
    bool _enabledOnce = false;
};

// A setting page: preselects the button of the current value and writes the pressed one.
class MenuValue : public engine::Component {
  public:
    std::function<int()> current;         // the button of the configured value, -1 for none
    std::function<void(int)> write;       // writes the value of button i
    void Preselect();

  protected:
    void OnEnable() override;

  private:
    void PanelResult(const Services::EventDispatcher<UI::EventType>::Event& e);
    bool _enabledOnce = false;
};

}  // namespace UI
