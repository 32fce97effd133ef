#pragma once
// The helpers every template builder needs: an empty child object at a local position, and a
// centred line of 3D text sized by the angle it spans at its viewing distance.
#include <string>

#include "app/art/look.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace TemplateObjects {

// A new object under parent (a root object when parent is null) at the local position.
inline engine::GameObject* Child(engine::World& world, const char* name, engine::GameObject* parent,
                                 engine::Vec3 localPosition = engine::Vec3(0)) {
    engine::GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().setLocalPosition(localPosition);
    return o;
}

// Centred text in the look's text colour, its letters spanning `degrees` seen from `distance`.
inline engine::TextMesh* CentredText(engine::World& world, const char* name,
                                     engine::GameObject* parent, engine::Vec3 at, float degrees,
                                     float distance, const std::string& text = {}) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* t = o->AddComponent<engine::TextMesh>();
    t->fontSize = Look::MeshFontSize;
    t->characterSize = Look::CharacterSizeFor(degrees, distance);
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->alignment = engine::TextAlignment::Center;
    t->color = Look::Text;
    t->text = text;
    return t;
}

}  // namespace TemplateObjects
