/*
 * Leads the user through the settings steps that have no answer yet, one at a time, and dispatches
 * Result at the end. OnEnable collects the open steps in _asked; _current is a position in that
 * list, and Asked turns it into the index of a step. An answer or a back press sets _changing and
 * starts FadeAnimate, which hides the old step and leaves it to EnterStep to move _current and
 * show the new one. _changing is cleared when the new step has faded in, so one change finishes
 * before another can begin. After the last answer it stays set while everything fades out.
 */
#include "app/ui/wizard/setting_wizard_base.h"

#include <functional>
#include <string>

#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "app/ui/settings/setting_panel_companions.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace UI {

void SettingWizardBase::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    Place();
    CheckParts();
    const int steps = StepCount();
    // A wizard without steps stops here: no listeners are added and no Result is dispatched.
    if (steps == 0) return;
    // A step whose setting the configuration holds is not asked again (a config.json that lost
    // some values sends the user here for those alone); on a first run every step is asked.
    _asked.clear();
    for (int i = 0; i < steps; ++i) {
        auto* panel = Step(i);
        auto* companion =
            panel ? panel->gameObject().GetComponent<SettingPanelCompanion>() : nullptr;
        // Steps 0 and 2 of 4 already answered leave _asked = {1, 3}. A step without a companion
        // counts as unanswered and is asked.
        if (!companion || !companion->hasAnswer()) _asked.push_back(i);
    }
    for (int i = 0; i < steps; ++i) {
        // All steps start transparent with their buttons off, including those that will not be
        // asked, so nothing flashes up before the opening fade.
        StepAlpha(i, 0);
        StepButtons(i, false);
        if (auto* panel = Step(i))
            panel->AddEventListener(UI::EventType::Result,
                                    Delegate::Bind(this, &SettingWizardBase::StepResult));
        // The empty test has to come first, as Asked(0) needs an entry. The first asked step stays
        // active for the opening fade; the others wait inactive for EnterStep.
        if (_asked.empty() || i != Asked(0)) StepActive(i, false);
    }
    setChildAlpha(0);
    // Hidden and off until step 1.
    back().setTakesPresses(false);
    back().setShown(false);
    engine::Ref<SettingWizardBase> wizard(this);
    back().OnPress(*this, [wizard] {
        if (SettingWizardBase* w = wizard.get()) w->BackPress();
    });
    if (_asked.empty()) {
        engine::Log::Info("SettingWizard: every setting is known; nothing to ask");
        // Nothing is faded in on this path: the steps are inactive and the decoration stays at
        // alpha 0 until Result.
        StartRoutine(NothingToAsk().Named("NothingToAsk"));
        return;
    }
    StepShow(Asked(0));
    engine::Ref<SettingWizardBase> self(this);
    Tween01(0, 1, kOpenTime, [self] {
        if (SettingWizardBase* w = self.get()) {
            // Buttons go on before _changing is cleared, and the log line comes last, when an
            // answer is really accepted.
            w->StepButtons(w->Asked(0), true);
            w->_changing = false;
            w->LogShown();
        }
    });
}

void SettingWizardBase::CheckParts() {
    ViewParts parts(gameObject().name());
    parts.Need("panels", StepCount() > 0).Need("btnBack", back().present());
    for (int i = 0; i < StepCount(); ++i) {
        const std::string step = engine::Fmt("panels[{0}]", i);
        SettingPanelBase* panel = Step(i);
        parts.Need(step, panel != nullptr);
        if (panel) parts.Need(step + " fade group", StepFade(i) != nullptr);
    }
    NeedParts(parts);
    parts.Report();
}

// Null when the step or its fade group is missing; StepAlpha then does nothing.
IFadeGroup* SettingWizardBase::StepFade(int i) const {
    SettingPanelBase* step = Step(i);
    return step ? step->gameObject().GetComponent<IFadeGroup>() : nullptr;
}

void SettingWizardBase::StepButtons(int i, bool on) {
    if (SettingPanelBase* step = Step(i)) step->SetButtonEnabled(on);
}

void SettingWizardBase::StepAlpha(int i, float a) {
    if (IFadeGroup* fade = StepFade(i)) fade->setAlpha(a);
}

void SettingWizardBase::StepActive(int i, bool active) {
    if (SettingPanelBase* step = Step(i)) step->gameObject().SetActive(active);
}

void SettingWizardBase::StepShow(int i) {
    if (SettingPanelBase* step = Step(i)) step->OnShow();
}

void SettingWizardBase::StepHide(int i) {
    if (SettingPanelBase* step = Step(i)) step->OnHide();
}

engine::Routine SettingWizardBase::NothingToAsk() {
    // Result once the scene's controller, enabled after the view, listens.
    co_await engine::NextFrame{};
    _closing = true;
    DispatchEvent(UI::EventType::Result);
}

// Fades the decoration and the step on show together, for the opening (0 to 1) and the closing (1
// to 0). Changes between steps do not use it: there the decoration stays visible and the step's
// own fade group does the work.
void SettingWizardBase::Tween01(float from, float to, float time, std::function<void()> done) {
    engine::Ref<SettingWizardBase> self(this);
    engine::Tween::Value(gameObject(), from, to, time)
        .OnUpdate([self](float v) {
            if (SettingWizardBase* w = self.get()) {
                w->setChildAlpha(v);
                // Asked(_current) is read at each tick and needs a non-empty list.
                if (w->AskedCount() > 0) w->StepAlpha(w->Asked(w->_current), v);
            }
        })
        .OnComplete([done = std::move(done)] {
            if (done) done();
        });
}

void SettingWizardBase::LogShown() const {
    // Scripts wait for this line before they answer a step.
    engine::Log::Info(engine::Fmt("SettingWizard step {0} shown", _current));
}

void SettingWizardBase::setChildAlpha(float value) {
    _childAlpha = value;
    ApplyChildAlpha(value);
}

void SettingWizardBase::StepResult(const Event& e) {
    // Only the step on show answers; its buttons are off otherwise, but a press that slips in
    // during a change must not start a second one.
    if (_changing || e.target != Step(Asked(_current))) return;
    _changing = true;
    StepButtons(Asked(_current), false);
    // The last answer closes the wizard: from now on nothing may go back.
    if (_current + 1 >= AskedCount()) back().setTakesPresses(false);
    StartRoutine(FadeAnimate(true).Named("FadeAnimate"));
}

void SettingWizardBase::BackPress() {
    // On the first asked step there is nothing to go back to. The _changing flag is shared with
    // StepResult, so an answer and a back press cannot both start a change.
    if (_changing || _current == 0) return;
    _changing = true;
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
    StepButtons(Asked(_current), false);
    StartRoutine(FadeAnimate(false).Named("FadeAnimate"));
}

engine::Routine SettingWizardBase::FadeAnimate(bool goNext) {
    // The callers have set _changing before this pause, so further presses during it are dropped.
    co_await engine::Seconds{kPressPause};
    engine::Ref<SettingWizardBase> self(this);

    // With 2 asked steps, the answer at _current 1 gives 2 >= 2 and closes. With a single asked
    // step the first answer closes and the back button is never shown.
    if (goNext && _current + 1 >= AskedCount()) {
        _closing = true;
        if (_backShown) {
            back().setTakesPresses(false);
            back().FadeOut(kCloseTime);
            _backShown = false;
        }
        Tween01(1, 0, kCloseTime, [self] {
            SettingWizardBase* w = self.get();
            // The step is told that it is hidden before Result goes out, so listeners find it
            // already finished.
            if (!w) return;
            // WizardComplete
            w->StepHide(w->Asked(w->_current));
            w->DispatchEvent(UI::EventType::Result);
        });
        co_return;
    }

    // Going back from the second asked step lands on the first, where back has no use. Clearing
    // _backShown lets EnterStep fade it in again on the next way forward.
    if (!goNext && _current == 1) {
        back().setTakesPresses(false);
        back().FadeOut(kBackFadeTime);
        _backShown = false;
    }
    // _current still names the old step here; it moves in EnterStep, after the fade-out.
    StepHide(Asked(_current));
    FadeOutOrGoOn(StepFade(Asked(_current)), kStepFadeTime, [self, goNext] {
        if (SettingWizardBase* w = self.get()) w->EnterStep(goNext);
    });
}

void SettingWizardBase::EnterStep(bool goNext) {
    engine::Ref<SettingWizardBase> self(this);
    const int last = AskedCount() - 1;
    if (goNext) {
        // Held within 0 and last, so Asked is not given a position outside the list.
        _current = _current + 1 > last ? last : _current + 1;
        // Reaching position 1 going forward brings the back button in. Coming back from 2 to 1
        // takes the other branch, where the button is still shown.
        if (_current == 1 && !_backShown) {
            _backShown = true;
            back().FadeIn(kBackFadeTime, [self] {
                SettingWizardBase* w = self.get();
                // The fade ends later than this call, and the wizard may have hidden the button or
                // begun to close by then; presses must stay off in both cases.
                if (w && w->_backShown && !w->_closing) w->back().setTakesPresses(true);
            });
        }
    } else {
        _current = _current - 1 < 0 ? 0 : _current - 1;
    }
    // On a first visit the step is still inactive and at alpha 0 when OnShow runs; it is activated
    // next and then faded in.
    StepShow(Asked(_current));
    StepActive(Asked(_current), true);
    FadeInOrGoOn(StepFade(Asked(_current)), kStepFadeTime, [self] {
        SettingWizardBase* w = self.get();
        if (!w) return;
        w->StepButtons(w->Asked(w->_current), true);
        w->_changing = false;
        w->LogShown();
    });
}

}  // namespace UI
