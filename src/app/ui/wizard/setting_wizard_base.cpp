#include "app/ui/wizard/setting_wizard_base.h"

#include <functional>

#include "app/content/records/types.h"
#include "app/core/sound_service.h"
#include "app/ui/settings/setting_panel_companions.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace UI {

void SettingWizardBase::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    Place();
    const int steps = StepCount();
    if (steps == 0) {
        engine::Log::Error(engine::Fmt("{0}: the wizard has no steps", gameObject().name()));
        return;
    }
    // A step whose setting the configuration holds is not asked again (a config.json that lost
    // some values sends the user here for those alone); on a first run every step is asked.
    _asked.clear();
    for (int i = 0; i < steps; ++i) {
        auto* panel = StepPanel(i);
        auto* companion =
            panel ? panel->gameObject().GetComponent<SettingPanelCompanion>() : nullptr;
        if (!companion || !companion->hasAnswer()) _asked.push_back(i);
    }
    for (int i = 0; i < steps; ++i) {
        StepAlpha(i, 0);
        StepButtons(i, false);
        if (auto* panel = StepPanel(i))
            panel->AddEventListener(UI::EventType::Result,
                                    Delegate::Bind(this, &SettingWizardBase::StepResult));
        if (_asked.empty() || i != Asked(0)) StepActive(i, false);
    }
    setChildAlpha(0);
    BackSetUp();
    if (_asked.empty()) {
        engine::Log::Info("SettingWizard: every setting is known; nothing to ask");
        StartRoutine(NothingToAsk().Named("NothingToAsk"));
        return;
    }
    StepShow(Asked(0));
    engine::Ref<SettingWizardBase> self(this);
    Tween01(0, 1, OPEN_TIME, [self] {
        if (SettingWizardBase* w = self.get()) {
            w->StepButtons(w->Asked(0), true);
            w->_changing = false;
            w->LogShown();
        }
    });
}

engine::Routine SettingWizardBase::NothingToAsk() {
    // Result once the scene's controller, enabled after the view, listens.
    co_await engine::NextFrame{};
    _closing = true;
    DispatchEvent(UI::EventType::Result);
}

void SettingWizardBase::Tween01(float from, float to, float time, std::function<void()> done) {
    engine::Ref<SettingWizardBase> self(this);
    engine::Tween::Value(gameObject(), from, to, time)
        .OnUpdate([self](float v) {
            if (SettingWizardBase* w = self.get()) {
                w->setChildAlpha(v);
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
    if (_changing || e.target != StepPanel(Asked(_current))) return;
    _changing = true;
    StepButtons(Asked(_current), false);
    // The last answer closes the wizard: from now on nothing may go back.
    if (_current + 1 >= AskedCount()) BackSwitch(false);
    StartRoutine(FadeAnimate(true).Named("FadeAnimate"));
}

void SettingWizardBase::BackPress() {
    if (_changing || _current == 0) return;
    _changing = true;
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
    StepButtons(Asked(_current), false);
    StartRoutine(FadeAnimate(false).Named("FadeAnimate"));
}

engine::Routine SettingWizardBase::FadeAnimate(bool goNext) {
    co_await engine::Seconds{PRESS_PAUSE};
    engine::Ref<SettingWizardBase> self(this);

    if (goNext && _current + 1 >= AskedCount()) {
        _closing = true;
        if (_backShown) {
            BackSwitch(false);
            BackFadeOut(CLOSE_TIME);
            _backShown = false;
        }
        Tween01(1, 0, CLOSE_TIME, [self] {
            SettingWizardBase* w = self.get();
            if (!w) return;
            // WizardComplete
            w->StepHide(w->Asked(w->_current));
            w->DispatchEvent(UI::EventType::Result);
        });
        co_return;
    }

    if (!goNext && _current == 1) {
        BackSwitch(false);
        BackFadeOut(BACK_FADE_TIME);
        _backShown = false;
    }
    StepHide(Asked(_current));
    StepFadeOut(Asked(_current), STEP_FADE_TIME, [self, goNext] {
        if (SettingWizardBase* w = self.get()) w->EnterStep(goNext);
    });
}

void SettingWizardBase::EnterStep(bool goNext) {
    engine::Ref<SettingWizardBase> self(this);
    const int last = AskedCount() - 1;
    if (goNext) {
        _current = _current + 1 > last ? last : _current + 1;
        if (_current == 1 && !_backShown) {
            _backShown = true;
            BackFadeIn(BACK_FADE_TIME, [self] {
                SettingWizardBase* w = self.get();
                if (w && w->_backShown && !w->_closing) w->BackSwitch(true);
            });
        }
    } else {
        _current = _current - 1 < 0 ? 0 : _current - 1;
    }
    StepShow(Asked(_current));
    StepActive(Asked(_current), true);
    StepFadeIn(Asked(_current), STEP_FADE_TIME, [self] {
        SettingWizardBase* w = self.get();
        if (!w) return;
        w->StepButtons(w->Asked(w->_current), true);
        w->_changing = false;
        w->LogShown();
    });
}

}  // namespace UI
