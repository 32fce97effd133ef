#pragma once
// The outcome of a catalogue load.
#include <cstdint>

namespace Types {

enum class LoadState : int32_t {
    Success = 0,
    NetworkError = 1,
    VersionError = 2,
};

}  // namespace Types
