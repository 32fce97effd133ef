#pragma once
// Desktop display: the screen saver is off while a windowed run lasts; nothing to do headless.
#include "platform/screen/screen.h"

namespace platform {

class DesktopScreen : public IScreen {
  public:
    void KeepAwake() override;
};

}  // namespace platform
