#pragma once
// A radio group of check buttons: exactly one looks selected; pressing another selects it. The
// group tells nobody else about the choice (owners listen to the buttons themselves).
#include <vector>

#include "app/camera/gaze_buttons/vr_check_button.h"
#include "engine/core/component.h"

namespace UI {

class VRCheckGroup : public engine::Component {
  public:
    // Set when the group is built, in order.
    std::vector<engine::Ref<VRCheckButton>> buttons;

    int current() const { return _current; }
    // Does nothing; the group reacts through its own listeners.
    void Press(const VRButton::Event& event);

  protected:
    void Start() override;

  private:
    void Select(int index);
    int _current = 0;
};

}  // namespace UI
