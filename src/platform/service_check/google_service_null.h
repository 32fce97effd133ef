#pragma once
// A play-services check with a fixed answer (cancel unless a test says otherwise); it counts
// the checks.
#include "platform/service_check/google_service.h"

namespace platform {

class NullServiceCheck : public IServiceCheck {
  public:
    explicit NullServiceCheck(bool available = false) : _available(available) {}
    bool Available(bool) override {
        ++_checks;
        return _available;
    }
    void setAvailable(bool available) { _available = available; }
    int checks() const { return _checks; }

  private:
    bool _available;
    int _checks = 0;
};

}  // namespace platform
