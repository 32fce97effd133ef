/*
 * Turns a press on a 2D or gaze button into a choice index and lets companions on the same game
 * object act on it. Both kinds of press end in PressChoice, which stores the index and then
 * dispatches Result. MenuEntries and MenuValue subscribe to that event in their own OnEnable and
 * read the index back through selected(): one maps it to a page, the other hands it to a write
 * function.
 */
#include "app/ui/setting_menu/menu_choice_panel.h"

#include "app/content/records/types.h"
#include "app/core/sound_service.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace UI {

void MenuChoicePanel::OnEnable() {
    // A second enable must not add the listeners again, or one press would raise Result twice.
    if (_enabledOnce) return;
    _enabledOnce = true;
    engine::Ref<MenuChoicePanel> self(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (engine::Button* b = buttons[i].get()) {
            // Copied into the lambda, so each button keeps its own index; an empty slot is skipped
            // without shifting the later ones.
            const int choice = static_cast<int>(i);
            b->onClick.AddListener([self, choice] {
                Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
                if (auto* p = self.get()) p->PressChoice(choice);
            });
        }
    }
    for (auto& b : vrButtons) {
        if (b) {
            b->AddEventListener(Types::VRButtonEventType::Press,
                                Services::EventDispatcher<Types::VRButtonEventType>::Delegate::Bind(
                                    this, &MenuChoicePanel::VRPress));
        }
    }
}

void MenuChoicePanel::VRPress(const Services::EventDispatcher<Types::VRButtonEventType>::Event& e) {
    if (!_buttonEnabled) return;
    // The event carries only the pressed button, so its index is found by comparing pointers; a
    // target that is not in the list does nothing.
    for (size_t i = 0; i < vrButtons.size(); ++i) {
        if (vrButtons[i].get() == e.target) {
            Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
            PressChoice(static_cast<int>(i));
            return;
        }
    }
}

void MenuChoicePanel::PressChoice(int i) {
    // Stored before the dispatch, because the Result handlers read selected() while it runs.
    _selected = i;
    DispatchEvent(UI::EventType::Result);
}

void MenuChoicePanel::SetButtonEnabled(bool enabled) {
    // A call that changes nothing stops here, so ChangeEnabled is raised only on a real switch.
    if (enabled == _buttonEnabled) return;
    _buttonEnabled = enabled;
    for (auto& b : buttons) {
        if (b) b->setEnabled(enabled);
    }
    for (auto& b : vrButtons) {
        if (b) b->setColliderEnabled(enabled);
    }
    DispatchEvent(UI::EventType::ChangeEnabled);
}

void MenuEntries::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    if (auto* panel = gameObject().GetComponent<MenuChoicePanel>()) {
        panel->AddEventListener(UI::EventType::Result,
                                Services::EventDispatcher<UI::EventType>::Delegate::Bind(
                                    this, &MenuEntries::PanelResult));
    } else {
        engine::Log::Error("not add component");
    }
}

void MenuEntries::PanelResult(const Services::EventDispatcher<UI::EventType>::Event& e) {
    auto* panel = dynamic_cast<MenuChoicePanel*>(e.target);
    const int i = panel ? panel->selected() : -1;
    if (logPress) engine::Log::Info(engine::Fmt("{0}", i));
    // An index outside pages keeps the previous result. With pages {Language, Region}, 1 gives
    // Region, while -1 or 2 changes nothing.
    if (i >= 0 && static_cast<size_t>(i) < pages.size()) _result = pages[static_cast<size_t>(i)];
}

void MenuValue::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    if (auto* panel = gameObject().GetComponent<MenuChoicePanel>()) {
        panel->AddEventListener(UI::EventType::Result,
                                Services::EventDispatcher<UI::EventType>::Delegate::Bind(
                                    this, &MenuValue::PanelResult));
    } else {
        engine::Log::Error("not add component");
    }
    Preselect();
}

// Setting the selection raises no Result, so preselecting never calls write. Without a current
// function the selection becomes -1.
void MenuValue::Preselect() {
    if (auto* panel = gameObject().GetComponent<MenuChoicePanel>())
        panel->setSelected(current ? current() : -1);
}

void MenuValue::PanelResult(const Services::EventDispatcher<UI::EventType>::Event& e) {
    auto* panel = dynamic_cast<MenuChoicePanel*>(e.target);
    if (panel && write && panel->selected() >= 0) write(panel->selected());
}

}  // namespace UI
