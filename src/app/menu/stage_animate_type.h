#pragma once
// The stage's named animations, as the menu asks for them.
#include <cstdint>
#include <functional>

namespace Motif {

enum class StageAnimateType : int32_t {
    Start = 0,
    Rotate01 = 1,
    Rotate02 = 2,
    Rotate03 = 3,
    Drive01 = 4,
    Drive02 = 5,
    Drive03 = 6,
    RotateRev01 = 7,
    RotateRev02 = 8,
    RotateRev03 = 9,
    Restart = 10,
};

// The trigger a turn sets on the car's animator: the type's own name ("Rotate01" ...), null for
// the types that are not turns.
const char* TurnTriggerName(StageAnimateType type);

}  // namespace Motif
