#pragma once
// The push-notification state kept in config.json (notifyState).
#include <cstdint>

namespace Types {

enum class ActiveState : int32_t {
    None = 0,
    Disabled = 1,
    Enabled = 2,
};

}  // namespace Types
