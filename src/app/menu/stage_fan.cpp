/*
 * Turns by a fixed step per frame, so its speed follows the frame rate.
 */
#include "app/menu/stage_fan.h"

#include "engine/core/transform.h"

namespace Motif {

void StageFan::Update() {
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * engine::Euler(0, 0, kDegreesPerFrame));
}

}  // namespace Motif
