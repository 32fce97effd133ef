#pragma once
// Desktop play-services check: push messaging works when a push service is configured for this
// install (the push client's probe). A refusal with showDialog is explained in the log.
#include "platform/service_check/google_service.h"

namespace platform {

class DesktopServiceCheck : public IServiceCheck {
  public:
    bool Available(bool showDialog) override;
};

}  // namespace platform
