#pragma once
// A wait for routines: holds while an animator stays in the state it was in when the wait was
// made and that state has not reached its end. Usage:
//   Services::WaitForAnimate wait(animator, 0);
//   co_await wait;
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace Services {

class WaitForAnimate {
  public:
    // Records the full-path hash of the animator's current state on layerNo.
    WaitForAnimate(engine::Animator* animator, int32_t layerNo);
    WaitForAnimate() = default;

    void Init(engine::Animator* animator, int32_t layerNo, int32_t hash);

    // True while the state is unchanged and its normalised time is below 1. A gone animator
    // ends the wait, so a routine never hangs on a destroyed object.
    bool keepWaiting() const;
    bool IsCompleted() const { return !keepWaiting(); }

    int32_t layerNo() const { return m_layerNo; }
    int32_t lastStateHash() const { return m_lastStateHash; }

  private:
    engine::Ref<engine::Animator> m_animator;
    int32_t m_layerNo = 0;
    int32_t m_lastStateHash = 0;
};

}  // namespace Services
