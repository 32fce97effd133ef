#pragma once
// The player's pictures, painted in code: the pause mark, the play and home buttons, and the
// branching movie's two choice pictures (idle frames and the chosen look).
#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace Scene::Art {

// 256 x 256: a dark translucent rounded square with the symbol in white.
std::shared_ptr<engine::Texture2D> PauseMark();
std::shared_ptr<engine::Texture2D> PlayButton();
std::shared_ptr<engine::Texture2D> HomeButton();

// A choice picture: an arrow pointing to its side inside a rounded frame; the idle frames pulse
// the arrow, the chosen look adds a check mark and a bright frame.
std::vector<std::shared_ptr<engine::Sprite>> ChoiceFrames(bool left, int frames);
std::shared_ptr<engine::Sprite> ChoiceChosen(bool left);

}  // namespace Scene::Art
