/*
 * Moves a tutorial through its pages as a chain of fades and clip loads, leaving the drawing to
 * virtual methods. A page change fades the old page out, loads the next clip with PageShown as the
 * pending step, and fades in when that step runs. The step is released by the clip's picture, by a
 * failure or by the time limit in Update, whichever comes first. Buttons stay off from the press
 * to the end of the fade-in, which keeps two changes from overlapping. Once _closing is set,
 * neither presses nor the ends of fades switch them on again.
 */
#include "app/ui/tutorial/tutorial_base.h"

#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace UI {

using Sounds = Services::SoundService<Types::SoundType>;

void TutorialBase::CheckParts() {
    ViewParts parts(Component::gameObject().name());
    parts.Need("skip", skipButton().present())
        .Need("next", nextButton().present())
        .Need("fade group", viewFade() != nullptr);
    NeedParts(parts);
    parts.Report();
}

void TutorialBase::StartTutorial() {
    // Leaves before _started is set, so a later call can still start the tutorial once a player is
    // there.
    if (!player()) {
        engine::Log::Warning("not find Media Player instance");
        return;
    }
    if (_started) return;
    _started = true;
    Starting();
    ShowCaption(0);
    engine::Ref<TutorialBase> self(this);
    skipButton().OnPress(*this, [self] {
        if (TutorialBase* t = self.get()) t->SkipPress();
    });
    nextButton().OnPress(*this, [self] {
        if (TutorialBase* t = self.get()) t->NextPress();
    });
}

void TutorialBase::SetButtonEnabled(bool enabled) {
    // Repeated calls with the same state do not reach the buttons; _buttonEnabled is also what
    // SkipPress and NextPress test.
    if (enabled == _buttonEnabled) return;
    _buttonEnabled = enabled;
    skipButton().setTakesPresses(enabled);
    nextButton().setTakesPresses(enabled);
}

void TutorialBase::FadeViewIn() {
    engine::Ref<TutorialBase> self(this);
    FadeInOrGoOn(viewFade(), kViewFadeTime, [self] {
        TutorialBase* t = self.get();
        if (t && !t->_closing) t->SetButtonEnabled(true);
    });
}

void TutorialBase::LoadPage(int index, std::function<void()> callback) {
    // Stored before OpenClip, because a clip that cannot be opened runs the step at once, inside
    // this call.
    _pending = std::move(callback);
    _loadStartedAt = engine::Time::time();
    const std::string why = OpenClip(index);
    if (!why.empty()) GoOnWithoutClip(why);
}

void TutorialBase::ClipShown() {
    if (!_pending) return;
    // Run once: a later picture (the clip restarted, the app resumed) must not run it again.
    auto callback = std::move(_pending);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly, and before
    // the call, so that nothing the step triggers can run it again.
    _pending = nullptr;
    callback();
}

void TutorialBase::GoOnWithoutClip(const std::string& why) {
    if (!_pending) return;
    engine::Log::Warning(
        engine::Fmt("tutorial page {0} goes on without its clip: {1}", _current, why));
    ClipMissing();
    auto callback = std::move(_pending);
    _pending = nullptr;
    callback();
}

void TutorialBase::Update() {
    // A load begun at 10.0 s is given up in the first Update at or after 13.0 s. With no step
    // pending the clock is ignored.
    if (_pending && engine::Time::time() - _loadStartedAt >= kClipPatience)
        GoOnWithoutClip("no picture in 3 s");
}

void TutorialBase::SkipPress() {
    if (!_buttonEnabled || _closing) return;
    Sounds::IPlay(Types::SoundType::Click);
    Close();
}

void TutorialBase::NextPress() {
    // Buttons are off during a page change; a press that still arrives changes nothing.
    if (!_buttonEnabled || _closing) return;
    Sounds::IPlay(Types::SoundType::Click);
    SetButtonEnabled(false);
    // With 3 pages, _current is 2 on the last one and 2 + 1 >= 3 closes the view. An empty
    // movieList closes on the first press too.
    if (_current + 1 >= pageCount()) {
        Close();
        return;
    }
    PageFading(true);
    engine::Ref<TutorialBase> self(this);
    FadePage(1, 0, [self] {
        TutorialBase* t = self.get();
        if (!t) return;
        // The old dot goes off before _current moves on; PageShown lights the new one once the
        // clip is settled.
        t->MarkDot(t->_current, false);
        t->_current += 1;
        t->ShowCaption(t->_current);
        t->LoadPage(t->_current, [self] {
            if (TutorialBase* u = self.get()) u->PageShown();
        });
    });
}

void TutorialBase::FadePage(float from, float to, std::function<void()> done) {
    engine::Ref<TutorialBase> self(this);
    engine::Tween::Value(Component::gameObject(), from, to, kPageFadeTime)
        .OnUpdate([self](float v) {
            if (TutorialBase* t = self.get()) t->ApplyPageAlpha(v);
        })
        .OnComplete([done = std::move(done)] {
            if (done) done();
        });
}

void TutorialBase::PageShown() {
    MarkDot(_current, true);
    if (_current + 1 == pageCount()) LastPageShown();
    PageFading(false);
    engine::Ref<TutorialBase> self(this);
    FadePage(0, 1, [self] {
        TutorialBase* t = self.get();
        if (t && !t->_closing) t->SetButtonEnabled(true);
    });
}

void TutorialBase::Close() {
    if (_closing) return;
    _closing = true;
    // Dropping the step keeps a late picture, an error or the time limit from continuing a page
    // change behind the closing fade.
    _pending = nullptr;
    SetButtonEnabled(false);
    engine::Ref<TutorialBase> self(this);
    FadeOutOrGoOn(viewFade(), kViewFadeTime, [self] {
        // Outside the test of self on purpose of order: the stage's buttons return even if the
        // tutorial is gone when this runs, and they are on before Result is dispatched.
        SetStageButtonsEnabled(true);
        if (TutorialBase* t = self.get()) t->DispatchEvent(Types::TutorialEvent::Result);
    });
}

}  // namespace UI
