#pragma once
// The state machine an Animator runs: layers of states (each a clip played at a speed) and
// transitions between them, taken on a trigger and/or once the state reached an exit time.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null: an empty state of 1 second
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // state name; empty: from any state
    std::string to;
    std::string trigger;  // empty: no trigger needed
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    float duration = 0;  // seconds of cross-fade
    // Any-state transitions into the state already playing are skipped unless this is set.
    bool canTransitionToSelf = false;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in order, any-state ones first
    std::string defaultState;                     // empty: the first state

    int FindState(std::string_view stateName) const;  // -1 when missing
};

class AnimatorController {
  public:
    static std::shared_ptr<AnimatorController> Create() {
        return std::make_shared<AnimatorController>();
    }

    std::vector<AnimatorLayer> layers;

    // Layer 0 is named "Base Layer" unless named otherwise. Returns the layer's index.
    int AddLayer(std::string name);
    // Adds a state to a layer (made if missing); the first state of a layer is its default.
    AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1,
                            int layer = 0);
    AnimatorTransition& AddTransition(AnimatorTransition t, int layer = 0);

  private:
    AnimatorLayer& Layer(int index);
};

}  // namespace engine
