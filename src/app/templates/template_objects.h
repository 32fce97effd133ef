#pragma once
// The one helper every template builder needs: an empty child object at a local position.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/transform.h"

namespace TemplateObjects {

// A new object under parent (a root object when parent is null) at the local position.
inline engine::GameObject* Child(engine::World& world, const char* name, engine::GameObject* parent,
                                 engine::Vec3 localPosition = engine::Vec3(0)) {
    engine::GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().setLocalPosition(localPosition);
    return o;
}

}  // namespace TemplateObjects
