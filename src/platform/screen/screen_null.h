#pragma once
// A display that is not there: keeping it awake only counts the requests.
#include "platform/screen/screen.h"

namespace platform {

class NullScreen : public IScreen {
  public:
    void KeepAwake() override { ++_requests; }
    int requests() const { return _requests; }

  private:
    int _requests = 0;
};

}  // namespace platform
