#pragma once
// Plays an AnimatorController on its object: per layer a current state whose clip is sampled
// every frame (after the Update of components created before it, on the scaled frame clock),
// transitions on triggers and exit times, and state info for code that waits on animations.
//
// normalizedTime is the state's time over its clip length. It keeps growing: for a looping clip
// its whole part counts the loops; a finished non-looping clip stays at >= 1 holding its last pose.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "<layer name>.<state name>", e.g. "Base Layer.Open"
    int shortNameHash = 0;  // hash of the state name
    float normalizedTime = 0;
    float length = 0;  // seconds of the clip
    float speed = 1;
    bool loop = false;

    // True for the state's short name or full path.
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
  public:
    // CRC-32 of the text, as a signed int: stable across runs and machines.
    static int StringToHash(std::string_view text);

    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    // Starts every layer in its default state.
    void setController(std::shared_ptr<AnimatorController> controller);

    float speed = 1;
    // When false (the default), re-enabling the animator starts again from the default states.
    bool keepAnimatorStateOnDisable = false;
    // Called for each clip event that playback passes.
    std::function<void(const AnimationEvent&)> onEvent;

    // A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Switches the layer to the state at once (no fade); false when there is no such state.
    // A name with a '.' is taken as a full path.
    bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    bool Play(int stateHash, int layer = 0, float normalizedTime = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded into (a zero info when not in a transition).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const { return static_cast<int>(_layers.size()); }
    bool HasState(int layer, int stateHash) const;

    // Advances by dt seconds (Update calls this with the frame's delta time).
    void Step(float dt);

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    struct Playing {
        int state = -1;
        float time = 0;                        // seconds into the state, scaled by its speed
        std::vector<Ref<GameObject>> targets;  // per curve of the clip
        bool bound = false;  // targets found (done lazily: children may come later)
    };
    struct LayerRun {
        Playing current;
        Playing next;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        bool fading = false;
        std::vector<int> fullHashes;   // per state
        std::vector<int> shortHashes;  // per state
        std::vector<int> transFrom;    // per transition: source state, -1 any, -2 unknown
        std::vector<int> transTo;      // per transition: destination state, -1 unknown
    };

    void Rebuild();
    void Enter(int layer, Playing& slot, int state, float time);
    void Bind(int layer, Playing& slot);
    const AnimatorState* StateOf(int layer, int state) const;
    float LengthOf(int layer, int state) const;
    float Normalized(int layer, const Playing& p) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    void CheckTransitions(int layer);
    void Sample(int layer);
    void Apply(const AnimationCurve& curve, const Ref<GameObject>& target, const Vec4& value);
    void FireEvents(int layer, const Playing& p, float from, float to);

    std::shared_ptr<AnimatorController> _controller;
    std::vector<LayerRun> _layers;
    std::set<std::string, std::less<>> _triggers;
    bool _built = false;
};

}  // namespace engine
