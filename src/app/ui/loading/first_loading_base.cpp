/*
 * Runs the start-up loading view on a timetable, with tweens in place of measured progress.
 * StartLoading launches the Schedule coroutine, which starts the tweens without awaiting them and
 * keeps time with its own waits. It then holds until _initReady is set, dispatches Complete, lifts
 * the view and ends with Opened and Finish. Derived views draw the values that SetProgress and
 * SetProgAlpha store and pass on.
 */
#include "app/ui/loading/first_loading_base.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace UI {

void FirstLoadingBase::StartLoading() {
    // A second call must not start another Schedule, which would send Complete and Finish again.
    if (_started) return;
    _started = true;
    PrepareIndicator();
    StartRoutine(Schedule());
}

void FirstLoadingBase::SetProgress(float value) {
    _progress = value;
    ApplyProgress(value);
}

void FirstLoadingBase::SetProgAlpha(float value) {
    _progAlpha = value;
    ApplyIndicatorAlpha(value);
}

engine::Routine FirstLoadingBase::Schedule() {
    co_await engine::Seconds{kStartWait};

    engine::Ref<FirstLoadingBase> self(this);
    engine::GameObject& owner = gameObject();
    SetIndicatorActive(true);
    SetProgAlpha(0);
    engine::Tween::Value(owner, 0, 1, kIndicatorFade)
        .OnUpdate([self](float a) {
            if (FirstLoadingBase* v = self.get()) v->SetProgAlpha(a);
        })
        .OnComplete([] { engine::Log::Info("first loading indicator shown"); });
    SetProgress(0);
    engine::Tween::Value(owner, 0, 1, kProgressSeconds)
        .OnUpdate([self](float p) {
            if (FirstLoadingBase* v = self.get()) v->SetProgress(p);
        })
        .OnComplete([self] {
            FirstLoadingBase* v = self.get();
            if (!v) return;
            engine::Tween::Value(v->gameObject(), 1, 0, kIndicatorFade)
                .OnUpdate([self](float a) {
                    if (FirstLoadingBase* w = self.get()) w->SetProgAlpha(a);
                })
                .OnComplete([self] {
                    if (FirstLoadingBase* w = self.get()) w->SetIndicatorActive(false);
                });
        });

    // The progress, then the pause after it, both counted from the moment the progress began.
    co_await engine::Seconds{kProgressSeconds + kAfterProgressWait};
    while (!_initReady) co_await engine::Seconds{kReadyPoll};

    // With the ready mark set 3.6 s after the start, the check at 3.5 s misses it and the one at
    // 3.75 s leads here.
    DispatchEvent(EventType::Complete);

    const float rise = RiseHeight();
    engine::Tween::Value(owner, 0, 1, kOpenSeconds)
        .OnUpdate([self, rise](float v) {
            FirstLoadingBase* view = self.get();
            if (!view) return;
            view->transform().setLocalPosition(engine::Vec3(0, rise * v, 0));
            // The fade fills the rest of the rise: v = 0.9 gives 1 - 0.1 / 0.2 = 0.5, and v = 1
            // gives 0.
            if (v > kBackgroundHold)
                view->ApplyBackgroundAlpha(1 - (v - kBackgroundHold) / (1 - kBackgroundHold));
        })
        .OnComplete([self] {
            FirstLoadingBase* view = self.get();
            if (!view) return;
            view->Opened();
            view->DispatchEvent(EventType::Finish);
        });
}

}  // namespace UI
