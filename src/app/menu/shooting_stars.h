#pragma once
// The shooting stars of planetarium mode: while animating, each star flies once, at a random
// moment of its own 20-second slot (never before 2 seconds into it), along a random line of the
// sky. Each star's parent object is its mover.
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Motif {

class ShootingStars : public engine::Component {
  public:
    static constexpr float kSlotSeconds = 20.0f;
    static constexpr float kSlotLead = 2.0f;

    std::vector<engine::Ref<engine::GameObject>> stars;  // set by the template

    bool animate() const { return _animate; }
    // Becoming true draws every star's moment again from now.
    void setAnimate(bool value);
    // Frame-clock time of each star's next flight, -1 once it has flown.
    const std::vector<float>& nextTime() const { return _nextTime; }
    void Seed(uint32_t seed) { _random.seed(seed); }

  protected:
    // The schedule and the stars' transparent colour are made with the stars, so switching
    // planetarium mode on before the first frame finds them.
    void Awake() override;
    void Update() override;

  private:
    void Schedule();
    void Fly(size_t index);
    float Random01();

    std::vector<float> _nextTime;
    bool _scheduled = false;
    bool _animate = false;
    std::mt19937 _random{std::random_device{}()};
};

}  // namespace Motif
