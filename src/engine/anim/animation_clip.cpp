/*
 * Samples keyframed curves and keeps keys and events in time order as a clip is built, which the
 * binary searches in Evaluate and AddEvent depend on.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace engine {

Vec4 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return Vec4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. The two returns above guarantee that it exists and has
    // a key before it.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0 ? (time - lo->time) / span : 1.0f;
    return glm::mix(lo->value, hi->value, f);
}

AnimationCurve& AnimationClip::AddCurve(std::string path, AnimProperty property,
                                        std::vector<Keyframe> keys, std::string propertyName) {
    // The stable sort keeps keys of equal time in the order given, so two keys at 1 s between
    // others make a step: Evaluate(1) returns the second one's value.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (!keys.empty()) length = std::max(length, keys.back().time);
    curves.push_back({std::move(path), property, std::move(propertyName), std::move(keys)});
    return curves.back();
}

void AnimationClip::AddEvent(float time, std::string functionName) {
    AnimationEvent e{time, std::move(functionName)};
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(at, std::move(e));
}

}  // namespace engine
