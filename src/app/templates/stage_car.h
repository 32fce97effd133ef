#pragma once
// The coupe on the turntable: a low body with a fastback cabin of dark glass, four wheels with
// spoked rims, head and tail lights that glow. Built under `model` in its frame: nose along +z,
// wheels on y = 0.
#include "app/templates/stage_builder.h"

namespace StageArt {

void BuildCoupe(StageBuilder& b, engine::GameObject* model);
// The shutters' slatted metal.
std::shared_ptr<engine::Material> SlatsMaterial();

}  // namespace StageArt
