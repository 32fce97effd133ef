#pragma once
// What owners ask of a 3D panel: one alpha for the group, and fades in and out.
#include <functional>

namespace UI {

using FadeCallback = std::function<void()>;

class IVRPanel {
  public:
    virtual ~IVRPanel() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float value) = 0;
    virtual void FadeIn(float time, FadeCallback callback = nullptr) = 0;
    virtual void FadeOut(float time, FadeCallback callback = nullptr) = 0;
};

}  // namespace UI
