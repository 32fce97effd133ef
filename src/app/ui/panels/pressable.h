#pragma once
// What a view asks of a button, whether a 2D button pressed by touch or a gaze button: a press to
// listen to, a switch for taking presses, and its picture shown, hidden or faded. The views hold
// one of the two adapters below over their button field and drive it through IPressable only.
//
// Taking presses: a 2D button takes them while its component is on; a gaze button is hit through
// its collider (the rig presses whatever its component state), and its component only decides
// whether the rig still sends it over and out. Fades change the picture, never whether the button
// takes presses.
#include <functional>

#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/object.h"
#include "engine/ui2d/button.h"

namespace UI {

class IPressable {
  public:
    using Callback = std::function<void()>;

    virtual ~IPressable() = default;
    // The button the adapter stands for is there.
    virtual bool present() const = 0;
    // callback on each press while owner lives (and its object is not on its way out).
    virtual void OnPress(engine::Component& owner, Callback callback) = 0;
    virtual void setTakesPresses(bool on) = 0;
    // The button's own component (for a 2D button the same as taking presses).
    virtual void setSwitchedOn(bool on) = 0;
    virtual void setShown(bool shown) = 0;
    virtual void FadeIn(float time, Callback callback = nullptr) = 0;
    virtual void FadeOut(float time, Callback callback = nullptr) = 0;
};

// Over a field holding a 2D button; the field may be set or cleared after the adapter is made.
class TouchPressable : public IPressable {
  public:
    using Button = engine::Button;

    explicit TouchPressable(const engine::Ref<engine::Button>& button) : _button(button) {}

    bool present() const override { return _button.get() != nullptr; }
    void OnPress(engine::Component& owner, Callback callback) override;
    void setTakesPresses(bool on) override;
    void setSwitchedOn(bool on) override { setTakesPresses(on); }
    void setShown(bool shown) override;
    void FadeIn(float time, Callback callback = nullptr) override;
    void FadeOut(float time, Callback callback = nullptr) override;

  private:
    const engine::Ref<engine::Button>& _button;
};

// Over a field holding a gaze button.
class GazePressable : public IPressable {
  public:
    using Button = VRButton;

    explicit GazePressable(const engine::Ref<VRButton>& button) : _button(button) {}

    bool present() const override { return _button.get() != nullptr; }
    void OnPress(engine::Component& owner, Callback callback) override;
    void setTakesPresses(bool on) override;
    void setSwitchedOn(bool on) override;
    void setShown(bool shown) override;
    void FadeIn(float time, Callback callback = nullptr) override;
    void FadeOut(float time, Callback callback = nullptr) override;

  private:
    const engine::Ref<VRButton>& _button;
};

}  // namespace UI
