/*
 * Keeps one selected index and turns each change of it into picture swaps through the variant's
 * virtual hooks. Set-up runs once, from the first enable or the first setSelected, whichever comes
 * first. PressChoice selects and then raises Result, so listeners already read the new index;
 * setSelected alone raises nothing.
 */
#include "app/ui/settings/setting_panel_base.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace UI {

void SettingPanelBase::OnEnable() {
    Init();
}

void SettingPanelBase::Init() {
    if (_inited) return;
    _inited = true;
    const int buttons = buttonCount();
    const int onImages = onImageCount();
    if (onImages != 0 && onImages != buttons)
        engine::Log::Error("Is different length of the buttons and onImages");
    _hasDefaults = onImages == buttons;
    for (int i = 0; i < buttons; ++i) {
        SubscribeButton(i);
        if (_hasDefaults) CaptureDefault(i);
    }
}

void SettingPanelBase::PressChoice(int i) {
    if (i != _selected) setSelected(i);
    DispatchEvent(UI::EventType::Result);
}

void SettingPanelBase::setSelected(int v) {
    Init();
    if (v < -1 || v >= buttonCount()) {
        engine::Log::Error(engine::Fmt("{0}: selection {1} is not one of its {2} buttons",
                                       gameObject().name(), v, buttonCount()));
        return;
    }
    // A shorter onImages (logged at set-up) leaves the buttons it does not cover as they are.
    if (v >= 0 && v < onImageCount()) ShowOnImage(v);
    // _selected still holds the old index here. Going from 0 to 2 shows on picture 2, then puts
    // back default 0; selecting 2 again puts nothing back.
    if (_selected >= 0 && _selected != v && _hasDefaults) ShowDefaultImage(_selected);
    _selected = v;
}

void SettingPanelBase::setButtonEnabled(bool enabled) {
    if (enabled == _buttonEnabled) return;
    _buttonEnabled = enabled;
    for (int i = 0; i < buttonCount(); ++i) SwitchButton(i, enabled);
    DispatchEvent(UI::EventType::ChangeEnabled);
}

}  // namespace UI
