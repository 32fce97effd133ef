#pragma once
// The modal dialog of the 2D screens (template "Dialog", whose root also carries a Panel): a
// message with OK, or with OK and Cancel, over a background dimmed to half the dialog's alpha.
// It fades in over 0.25 s, takes touches only once shown, and tells its caller the answer after
// fading out again (0.25 s after the touch). One message at a time: MessageBox queues the rest.
#include <functional>
#include <string>

#include "app/ui/panels/panel.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"

namespace UI {

enum class DialogEventType : int32_t { OK = 0, Cancel = 1 };

class Dialog : public engine::Component {
  public:
    enum class Type : int32_t { Info = 0, OKCancel = 1 };
    using Callback = std::function<void(DialogEventType)>;

    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kButtonX = 175.0f;

    // --- set when the template is built ---
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> btnOK;
    engine::Ref<engine::Button> btnCancel;
    engine::Ref<engine::Image> backgroundMask;

    // False (and nothing changes) while a dialog is open.
    bool Open(const std::string& msg, Type msgType, Callback callback);
    bool opened() const { return _opened; }
    bool uiEnabled() const { return _uiEnabled; }
    void setUiEnabled(bool enabled);
    DialogEventType result() const { return _result; }
    Panel* panel() const;

  protected:
    void OnEnable() override;

  private:
    void OnOK();
    void OnCancel();
    void Close();
    void FollowPanelAlpha();
    void FollowPanelEnabled();

    bool _opened = false;
    DialogEventType _result = DialogEventType::OK;
    Callback _callback;
    bool _uiEnabled = true;
    bool _enabledOnce = false;
};

}  // namespace UI
