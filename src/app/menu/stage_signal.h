#pragma once
// Signal lamps: each lamp's texture holds its off picture in the left half and its on picture in
// the right half; switching moves the "_MainTex" offset. StageSignals is the row.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Motif {

class StageSignal : public engine::Component {
  public:
    engine::Ref<engine::GameObject> lamp;  // carries the renderer (set by the template)

    bool state() const { return _state; }
    void setState(bool value);

  private:
    bool _state = false;
};

class StageSignals : public engine::Component {
  public:
    std::vector<engine::Ref<StageSignal>> lamp;  // set by the template

    // Lamp index on; an index outside the row is refused with "Index is over range".
    void SetOn(int index);
    void AllOff();

  protected:
    // Off from the moment the row exists.
    void Awake() override;
};

}  // namespace Motif
