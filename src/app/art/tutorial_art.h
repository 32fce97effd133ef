#pragma once
// The tutorial's pictures, drawn in code: the next button (a light pill with an arrow), the skip
// button (a dark pill with a double arrow), the OK picture skip shows on the last page (a light
// pill with a check mark) and the page dots (the current one light, the others faint). Word-free,
// so they serve every language.
#include <memory>

#include "engine/render/texture2d.h"

namespace Scene::TutorialArt {

std::shared_ptr<engine::Texture2D> NextButton(int width, int height);
std::shared_ptr<engine::Texture2D> SkipButton(int width, int height);
std::shared_ptr<engine::Texture2D> OkButton(int width, int height);
std::shared_ptr<engine::Texture2D> Dot(int size, bool current);

}  // namespace Scene::TutorialArt
