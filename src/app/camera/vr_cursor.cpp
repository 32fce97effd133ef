/*
 * Moves a sprite index one frame per update, up while the hit flag is set and down while it is
 * not. Every change goes through setCurrent, which keeps the index in range and tolerates an empty
 * list or a missing renderer.
 */
#include "app/camera/vr_cursor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace CameraSet {

void VRCursor::setCurrent(int index) {
    _current = std::clamp(index, 0, lastIndex());
    engine::SpriteRenderer* renderer = _spriteRenderer.get();
    if (renderer && !spriteList.empty())
        renderer->sprite = spriteList[static_cast<size_t>(_current)];
}

void VRCursor::Start() {
    _spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!_spriteRenderer) engine::Log::Error("Not attached SpriteRenderer");
    setCurrent(0);
}

void VRCursor::Update() {
    if (_hit) {
        setCurrent(std::min(_current + 1, lastIndex()));
    } else {
        setCurrent(std::max(_current - 1, 0));
    }
}

void VRSmartphoneCursor::Update() {
    if (!hit()) {
        // Leaving drops the animation to frame 10 at most and unwinds two frames per frame.
        const int capped = std::min(current(), kLeaveCap);
        if (capped - 1 >= 0) setCurrent(capped - 1);
    }
    VRCursor::Update();
}

void VRSmartphoneCursor::SetTime(float time) {
    const float count = static_cast<float>(spriteList.size());
    // With 30 sprites and animateSeconds 1, a dwell of 0.5 s gives frame 15; a dwell of 1 s gives
    // 30, cut to 29. A zero duration shows the last frame at once.
    const float frame = animateSeconds > 0 ? std::floor(time / animateSeconds * count) : count;
    setCurrent(static_cast<int>(std::min(frame, static_cast<float>(lastIndex()))));
}

}  // namespace CameraSet
