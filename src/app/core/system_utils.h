#pragma once
// Delayed callbacks for code that has no component of its own to run a routine on. The routine
// runs on the first enabled SystemUtils, which the root template places on an object that lives
// for the whole run.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Services {

class SystemUtils : public engine::Component {
  public:
    static SystemUtils* Origin();

    // Calls callback after delay seconds of frame time; a delay of 0 means the next frame.
    // Without an enabled SystemUtils the error "SystemUtils is not component" is logged and
    // nothing is scheduled.
    static void SetTimeout(float delay, std::function<void()> callback);

  protected:
    void OnEnable() override;
    void OnDestroy() override;

  private:
    static engine::Routine Timeout(float delay, std::function<void()> callback);
};

}  // namespace Services
