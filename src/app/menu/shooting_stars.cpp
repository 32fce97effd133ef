/*
 * Flies each star across the sky by polling a list of start times every frame. Schedule draws the
 * times, Update fires those that are due, and Fly moves the star with a tween and hides it again.
 * A star gets another flight only when animation is switched off and on, which draws a new
 * schedule.
 */
#include "app/menu/shooting_stars.h"

#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace Motif {
namespace {

const engine::Color kHidden(1, 1, 1, 0);
const engine::Color kShown(1, 1, 1, 1);

void SetColour(engine::GameObject* star, const engine::Color& c) {
    if (!star) return;
    if (auto* r = star->GetComponent<engine::Renderer>()) r->material()->setColor(c);
}

}  // namespace

float ShootingStars::Random01() {
    return std::uniform_real_distribution<float>(0, 1)(_random);
}

void ShootingStars::Awake() {
    Schedule();
    for (const auto& s : stars) SetColour(s.get(), kHidden);
}

void ShootingStars::Schedule() {
    const auto now = static_cast<float>(world().time());
    _nextTime.resize(stars.size());
    for (size_t i = 0; i < _nextTime.size(); ++i) {
        // Star 0 gets a moment between 2 and 20 seconds from now, star 1 between 22 and 40.
        const float a = kSlotSeconds * static_cast<float>(i) + kSlotLead;
        const float b = kSlotSeconds * static_cast<float>(i + 1);
        _nextTime[i] = now + a + (b - a) * Random01();
    }
    _scheduled = true;
}

void ShootingStars::setAnimate(bool value) {
    const bool becomesOn = value && !_animate;
    _animate = value;
    // Only a change from off to on draws new times; before Awake there is no schedule to renew.
    if (becomesOn && _scheduled) Schedule();
}

void ShootingStars::Update() {
    if (!_animate) return;
    const auto now = static_cast<float>(world().time());
    for (size_t i = 0; i < _nextTime.size(); ++i) {
        if (_nextTime[i] > 0 && _nextTime[i] <= now) {
            // Marked as flown before the flight starts, so the next frame does not launch it
            // again.
            _nextTime[i] = -1;
            Fly(i);
        }
    }
}

void ShootingStars::Fly(size_t index) {
    engine::GameObject* star = stars[index].get();
    if (!star) return;
    if (engine::Transform* mover = star->transform().parent()) {
        // Moves the parent up to 15 units either way and turns it freely, so the star's fixed
        // local path becomes a random line.
        mover->setLocalPosition({30 * Random01() - 15, 0, 30 * Random01() - 15});
        mover->setLocalRotation(engine::Euler(0, 360 * Random01(), 0));
    }
    // A flight lasts between 0.1 and 0.4 seconds, during which local x runs from 20 to -20.
    const float seconds = 0.3f * Random01() + 0.1f;
    engine::Ref<engine::GameObject> ref(star);
    engine::Tween::Value(*star, 0, 1, seconds)
        .OnUpdate([ref](float v) {
            engine::GameObject* s = ref.get();
            if (!s) return;
            const engine::Vec3 p = s->transform().localPosition();
            s->transform().setLocalPosition({20 - 40 * v, p.y, p.z});
            SetColour(s, kShown);
        })
        .OnComplete([ref] { SetColour(ref.get(), kHidden); });
}

}  // namespace Motif
