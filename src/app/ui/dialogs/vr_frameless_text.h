#pragma once
// A text that floats in the 3D view for a while without a frame (the menu's start prompt). It
// lives in scenes that come and go, so the instance that shows the text is held through a handle:
// when it is gone, the next enabled instance takes over, and with none at all the message is
// logged and the callback still comes at the time it would have.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/renderer.h"

namespace UI {

class VRFramelessText : public engine::Component {
  public:
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::TextMesh> framelessText;

    // The instance that shows texts: the first enabled one while it lives, then the next.
    static VRFramelessText* Origin();
    // Fades msg in (0.5 s), keeps it for delay + 0.5 s from the call, then fades it out (0.5 s)
    // and calls callback as the fade-out begins.
    static void ShowFrameless(const std::string& msg, float delay,
                              std::function<void()> callback = nullptr);

  protected:
    void OnEnable() override;
    void OnDestroy() override;

  private:
    engine::Routine Show(std::string msg, float delay, std::function<void()> callback);
};

}  // namespace UI
