/*
 * Builds the layers, states and transitions that an Animator later resolves by name, creating
 * layers as they are needed.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

namespace engine {

// When names repeat, the first state wins.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::AddLayer(std::string name) {
    layers.push_back({});
    layers.back().name = std::move(name);
    return static_cast<int>(layers.size()) - 1;
}

// Fills every gap up to the index: asking an empty controller for layer 2 makes "Base Layer",
// "Layer 1" and "Layer 2". A negative index means layer 0.
AnimatorLayer& AnimatorController::Layer(int index) {
    index = std::max(index, 0);
    while (static_cast<int>(layers.size()) <= index)
        AddLayer(layers.empty() ? "Base Layer" : "Layer " + std::to_string(layers.size()));
    return layers[static_cast<size_t>(index)];
}

// The returned reference lasts only until this layer gains another state or the controller another
// layer.
AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip,
                                            float speed, int layer) {
    AnimatorLayer& l = Layer(layer);
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    l.states.push_back(std::move(s));
    return l.states.back();
}

AnimatorTransition& AnimatorController::AddTransition(AnimatorTransition t, int layer) {
    AnimatorLayer& l = Layer(layer);
    // Any-state transitions are checked before the others.
    if (t.from.empty()) {
        // Inserting before the first transition with a named source keeps any-state ones in the
        // order they were added.
        auto at = std::find_if(l.transitions.begin(), l.transitions.end(),
                               [](const AnimatorTransition& x) { return !x.from.empty(); });
        return *l.transitions.insert(at, std::move(t));
    }
    l.transitions.push_back(std::move(t));
    return l.transitions.back();
}

}  // namespace engine
