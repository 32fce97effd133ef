#pragma once
// The gaze cursor's sprite sheet, drawn in code: frame 0 is the resting look (a small dot in a
// thin ring), each later frame fills more of an outer ring clockwise, and the last frame shows
// the completed dwell (the full ring).
#include <memory>
#include <vector>

#include "engine/render/sprite.h"

namespace CameraSet {

constexpr int kCursorFrames = 20;
constexpr int kCursorPixels = 64;

std::vector<std::shared_ptr<engine::Sprite>> MakeCursorSprites(int frames = kCursorFrames);

}  // namespace CameraSet
