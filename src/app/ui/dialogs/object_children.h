#pragma once
// A template's list of its parts, for components that reach them by index (the movie list's
// thumbnail panels). No behaviour of its own.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace UI {

class ObjectChildren : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> children;
};

}  // namespace UI
