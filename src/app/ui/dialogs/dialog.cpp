/*
 * Carries one message from opening to answer. Open fills in the text, places the buttons and
 * starts the fade-in of the Panel on the same object; a press stores the answer, and Close fades
 * out before the callback runs. _opened spans that whole cycle, while _uiEnabled covers only the
 * stretch in which the buttons take presses. The background mask follows through the panel's
 * events. Without a Panel the same steps run at once.
 */
#include "app/ui/dialogs/dialog.h"

#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "app/ui/panels/ui_utils.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace UI {

Panel* Dialog::panel() const {
    return gameObject().GetComponent<Panel>();
}

void Dialog::OnEnable() {
    // The listeners below may be added only once; a second set would run OnOK twice for one click.
    if (_enabledOnce) return;
    _enabledOnce = true;
    if (!btnOK || !btnCancel || !text) engine::Log::Error("The button objects or text is null");
    Panel* p = panel();
    if (p) p->setRenderEnabled(false);
    // Both buttons start switched off, whatever the stored flag says.
    if (engine::Button* ok = btnOK.get()) ok->setEnabled(false);
    if (engine::Button* cancel = btnCancel.get()) cancel->setEnabled(false);
    // setUiEnabled skips a value equal to this flag, so the flag must match the buttons switched
    // off directly above.
    _uiEnabled = false;
    if (p) {
        p->AddEventListener(
            PanelEventType::ChangeAlpha,
            Panel::Delegate::Keyed(this, "dialog-alpha",
                                   [this](const Panel::Event&) { FollowPanelAlpha(); }));
        p->AddEventListener(
            PanelEventType::ChangeEnabled,
            Panel::Delegate::Keyed(this, "dialog-enabled",
                                   [this](const Panel::Event&) { FollowPanelEnabled(); }));
        // The panel was switched off before this listener existed, so the mask gets its first
        // state by hand.
        FollowPanelEnabled();
    }
    if (engine::Button* ok = btnOK.get())
        ok->onClick.AddListener([self = engine::Ref<Dialog>(this)] {
            if (Dialog* d = self.get()) d->OnOK();
        });
    if (engine::Button* cancel = btnCancel.get())
        cancel->onClick.AddListener([self = engine::Ref<Dialog>(this)] {
            if (Dialog* d = self.get()) d->OnCancel();
        });
}

void Dialog::FollowPanelAlpha() {
    if (Panel* p = panel()) UIUtils::SetAlpha(backgroundMask.get(), p->alpha() * 0.5f);
}

void Dialog::FollowPanelEnabled() {
    if (Panel* p = panel()) UIUtils::SetVisibility(backgroundMask.get(), p->renderEnabled());
}

void Dialog::setUiEnabled(bool enabled) {
    if (enabled == _uiEnabled) return;
    if (engine::Button* cancel = btnCancel.get()) cancel->setEnabled(enabled);
    if (engine::Button* ok = btnOK.get()) ok->setEnabled(enabled);
    _uiEnabled = enabled;
}

bool Dialog::Open(const std::string& msg, Type msgType, Callback callback) {
    // Still true during the fade-out, so a call made then is refused too and its callback is never
    // kept.
    if (_opened) return false;
    if (engine::Text* t = text.get()) t->text = msg;
    setUiEnabled(false);
    _callback = std::move(callback);
    _opened = true;

    engine::Button* ok = btnOK.get();
    engine::Button* cancel = btnCancel.get();
    // Only x changes between the layouts; Cancel borrows OK's y and z. With OK at y -80, OKCancel
    // gives Cancel (-175, -80) and OK (175, -80), and Info puts OK at (0, -80).
    const engine::Vec3 okAt = ok ? ok->transform().localPosition() : engine::Vec3(0);
    if (msgType == Type::OKCancel) {
        if (cancel) {
            // An earlier Info message may have left Cancel inactive.
            cancel->gameObject().SetActive(true);
            cancel->transform().setLocalPosition(engine::Vec3(-kButtonX, okAt.y, okAt.z));
        }
        if (ok) ok->transform().setLocalPosition(engine::Vec3(kButtonX, okAt.y, okAt.z));
    } else {
        if (cancel) cancel->gameObject().SetActive(false);
        if (ok) ok->transform().setLocalPosition(engine::Vec3(0, okAt.y, okAt.z));
    }

    if (Panel* p = panel()) {
        p->FadeIn(kFadeSeconds, [self = engine::Ref<Dialog>(this)] {
            if (Dialog* d = self.get()) d->setUiEnabled(true);
        });
    } else {
        setUiEnabled(true);
    }
    return true;
}

void Dialog::OnOK() {
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
    _result = DialogEventType::OK;
    Close();
}

void Dialog::OnCancel() {
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
    _result = DialogEventType::Cancel;
    Close();
}

void Dialog::Close() {
    // Comes before the fade, so a second press cannot change _result or start another fade-out.
    setUiEnabled(false);
    auto finish = [self = engine::Ref<Dialog>(this)] {
        Dialog* d = self.get();
        if (!d) return;
        // Cleared before the callback runs, or an Open made from inside it would be refused.
        d->_opened = false;
        // Taken out first: the callback may open the next message at once.
        Callback callback = std::move(d->_callback);
        // A moved-from std::function has no guaranteed value. Clearing it after the call instead
        // would wipe the callback of a message opened by that call.
        d->_callback = nullptr;
        if (callback) callback(d->_result);
    };
    if (Panel* p = panel()) {
        p->FadeOut(kFadeSeconds, std::move(finish));
    } else {
        finish();
    }
}

}  // namespace UI
