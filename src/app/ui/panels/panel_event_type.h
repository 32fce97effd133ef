#pragma once
// What a panel tells its companions: its alpha or its render switch changed.
#include <cstdint>

namespace UI {

enum class PanelEventType : int32_t {
    ChangeAlpha = 0,
    ChangeEnabled = 1,
};

}  // namespace UI
