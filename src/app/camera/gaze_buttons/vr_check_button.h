#pragma once
// A gaze button with a selected look ("_Checked" 1 when selected, 0 otherwise).
#include "app/camera/gaze_buttons/vr_button.h"

namespace UI {

class VRCheckButton : public VRButton {
  public:
    bool selected() const { return _selected; }
    void setSelected(bool selected);

  protected:
    void Start() override;

  private:
    void ApplySelected();
    bool _selected = false;
};

}  // namespace UI
