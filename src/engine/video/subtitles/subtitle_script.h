#pragma once
// The ASS script the player's libass renders, for cues of any source: one style at the reading
// size, in the frame the player draws its subtitles into.
#include <string>
#include <vector>

#include "engine/video/subtitles/subtitle_track.h"

namespace engine::video::subtitles {

// The frame libass draws into, and the size of a line of text in it: the viewer maps the frame
// onto a panel where kFontPixels is the reading size.
inline constexpr int kFrameWidth = 1280;
inline constexpr int kFrameHeight = 256;
inline constexpr int kFontPixels = 58;

std::string ScriptFromCues(const std::vector<Cue>& cues);

}  // namespace engine::video::subtitles
