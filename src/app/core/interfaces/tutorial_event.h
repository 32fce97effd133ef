#pragma once
// The tutorial's event: the user has finished with it.
#include <cstdint>

namespace Types {

enum class TutorialEvent : int32_t {
    Result = 0,
};

}  // namespace Types
