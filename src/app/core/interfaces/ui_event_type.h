#pragma once
// The events of the views (loading views, wizard, settings and the other panels).
#include <cstdint>

namespace UI {

enum class EventType : int32_t {
    Result = 0,
    Complete = 1,
    Finish = 2,
    OnShow = 3,
    OnHide = 4,
    ChangeEnabled = 5,
};

}  // namespace UI
