#include "app/menu/stage_signal.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace Motif {

void StageSignal::setState(bool value) {
    if (engine::GameObject* o = lamp.get()) {
        if (auto* r = o->GetComponent<engine::Renderer>())
            r->material()->SetTextureOffset("_MainTex",
                                            value ? engine::Vec2(0.5f, 0) : engine::Vec2(0, 0));
    }
    _state = value;
}

void StageSignals::Awake() {
    AllOff();
}

void StageSignals::SetOn(int index) {
    // A negative index would pass a test against the count alone and read before the row.
    if (index < 0 || index >= static_cast<int>(lamp.size())) {
        engine::Log::Warning("Index is over range");
        return;
    }
    if (StageSignal* s = lamp[static_cast<size_t>(index)].get()) s->setState(true);
}

void StageSignals::AllOff() {
    for (const auto& l : lamp)
        if (StageSignal* s = l.get()) s->setState(false);
}

}  // namespace Motif
