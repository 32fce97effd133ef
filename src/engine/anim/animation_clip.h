#pragma once
// Keyframed animation: each curve drives one property of the animated object or of a child
// found by path ("" is the object itself, "a/b" a descendant), interpolated linearly. Events fire
// when playback passes their time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

enum class AnimProperty {
    LocalPosition,     // xyz
    LocalEulerAngles,  // xyz degrees, interpolated per component
    LocalScale,        // xyz
    MaterialFloat,     // x, on the target renderer's own material, property by name
    MaterialColor,     // rgba, likewise
    Active,            // x > 0.5 means active
};

struct Keyframe {
    float time = 0;
    Vec4 value{0};
};

struct AnimationCurve {
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    std::string propertyName;    // material property ("_Alpha", "_Color", ...)
    std::vector<Keyframe> keys;  // sorted by time

    // Linear between keys, held before the first and after the last.
    Vec4 Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

class AnimationClip {
  public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop)
        : name(std::move(name)), length(length), loop(loop) {}

    static std::shared_ptr<AnimationClip> Create(std::string name, float length,
                                                 bool loop = false) {
        return std::make_shared<AnimationClip>(std::move(name), length, loop);
    }

    std::string name;
    float length = 0;  // seconds; AddCurve grows it to the last key
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Adds a curve (keys sorted by time) and returns it.
    AnimationCurve& AddCurve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                             std::string propertyName = "");
    void AddEvent(float time, std::string functionName);
};

}  // namespace engine
