/*
 * Keeps the material's _Checked value in step with the selected flag, at start and after each
 * setSelected.
 */
#include "app/camera/gaze_buttons/vr_check_button.h"

namespace UI {

void VRCheckButton::Start() {
    VRButton::Start();
    ApplySelected();
}

void VRCheckButton::setSelected(bool selected) {
    _selected = selected;
    ApplySelected();
}

void VRCheckButton::ApplySelected() {
    SetMaterialFloat("_Checked", _selected ? 1.0f : 0.0f);
}

}  // namespace UI
