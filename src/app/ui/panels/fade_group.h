#pragma once
// What a view asks of a group of elements faded together, whether 2D (Panel) or 3D (VRPanel,
// VREventPanel): one alpha, a render switch, and fades in and out. The views drive their steps,
// pages and openings through this alone, so one flow serves the touch and the gaze variant.
#include <functional>
#include <utility>

namespace UI {

using FadeCallback = std::function<void()>;

class IFadeGroup {
  public:
    virtual ~IFadeGroup() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float value) = 0;
    virtual bool renderEnabled() const = 0;
    virtual void setRenderEnabled(bool enabled) = 0;
    // 0 -> 1 over time seconds with rendering on, then callback.
    virtual void FadeIn(float time, FadeCallback callback = nullptr) = 0;
    // 1 -> 0 over time seconds, the group's own end step, then callback.
    virtual void FadeOut(float time, FadeCallback callback = nullptr) = 0;
};

// A fade on a group that is missing still calls back, so a flow waiting for it goes on.
inline void FadeInOrGoOn(IFadeGroup* group, float time, FadeCallback callback) {
    if (group) {
        group->FadeIn(time, std::move(callback));
    } else if (callback) {
        callback();
    }
}
inline void FadeOutOrGoOn(IFadeGroup* group, float time, FadeCallback callback) {
    if (group) {
        group->FadeOut(time, std::move(callback));
    } else if (callback) {
        callback();
    }
}

}  // namespace UI
