/*
 * Lets a routine wait on an animator by comparing, at each check, the state it is in with a
 * recorded hash.
 */
#include "app/core/wait_for_animate.h"

namespace Services {

WaitForAnimate::WaitForAnimate(engine::Animator* animator, int32_t layerNo)
    : m_animator(animator), m_layerNo(layerNo) {
    if (animator) m_lastStateHash = animator->GetCurrentAnimatorStateInfo(layerNo).fullPathHash;
}

// Takes the hash from the caller instead of reading the animator; one that differs from the
// current state ends the wait at the first check.
void WaitForAnimate::Init(engine::Animator* animator, int32_t layerNo, int32_t hash) {
    m_animator = engine::Ref<engine::Animator>(animator);
    m_layerNo = layerNo;
    m_lastStateHash = hash;
}

bool WaitForAnimate::keepWaiting() const {
    engine::Animator* animator = m_animator.get();
    if (!animator) return false;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(m_layerNo);
    return info.fullPathHash == m_lastStateHash && info.normalizedTime < 1.0f;
}

}  // namespace Services
