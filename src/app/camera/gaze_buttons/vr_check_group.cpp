/*
 * Numbers the buttons by their place in the list, selects the first, and moves the selection when
 * another one is pressed.
 */
#include "app/camera/gaze_buttons/vr_check_group.h"

#include <string>

namespace UI {

void VRCheckGroup::Press(const VRButton::Event& /*event*/) {}

void VRCheckGroup::Start() {
    if (buttons.empty()) return;
    for (size_t i = 0; i < buttons.size(); ++i) {
        VRCheckButton* button = buttons[i].get();
        // An empty slot is skipped but keeps its number: with slot 1 empty, the third button still
        // gets index 2.
        if (!button) continue;
        // Agrees with _current, which starts at 0.
        button->setSelected(i == 0);
        const int index = static_cast<int>(i);
        button->setIndex(index);
        button->AddEventListener(
            Types::VRButtonEventType::Press,
            VRButton::Delegate::Keyed(this, "VRCheckGroup.Press" + std::to_string(index),
                                      [this, index](const VRButton::Event&) { Select(index); }));
    }
}

void VRCheckGroup::Select(int index) {
    // Pressing the selected button again leaves it selected.
    if (index == _current) return;
    if (_current >= 0 && static_cast<size_t>(_current) < buttons.size()) {
        if (VRCheckButton* old = buttons[static_cast<size_t>(_current)].get())
            old->setSelected(false);
    }
    _current = index;
    if (VRCheckButton* button = buttons[static_cast<size_t>(index)].get())
        button->setSelected(true);
}

}  // namespace UI
