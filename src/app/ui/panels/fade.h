#pragma once
// The fade step every panel shares: the alpha jumps to the start value, a linear value tween on
// the panel's object writes each step, and its completion runs the panel's own end step and then
// the caller's callback. A second fade does not cancel the first; both write until each ends.
#include <functional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace UI::detail {

// P has setAlpha(float). end runs first at completion (the render switch of a fade-out).
template <class P>
void FadeBase(P& panel, float start, float end, float time, std::function<void(P&)> atEnd,
              std::function<void()> callback) {
    panel.setAlpha(start);
    engine::Ref<P> self(&panel);
    engine::Tween::Value(panel.gameObject(), start, end, time)
        .OnUpdate([self](float value) {
            if (P* p = self.get()) p->setAlpha(value);
        })
        .OnComplete([self, atEnd = std::move(atEnd), callback = std::move(callback)] {
            if (P* p = self.get()) {
                if (atEnd) atEnd(*p);
            }
            if (callback) callback();
        });
}

}  // namespace UI::detail
