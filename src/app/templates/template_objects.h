#pragma once
// The helpers every template builder needs: an empty child object at a local position (the one
// way the builders make one), a see-through picture on a quad, and a centred line of 3D text sized
// by the angle it spans at its viewing distance.
#include <memory>
#include <string>

#include "app/art/look.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace TemplateObjects {

// A new object under parent (a root object when parent is null) at the local position.
inline engine::GameObject* Child(engine::World& world, const std::string& name,
                                 engine::GameObject* parent,
                                 engine::Vec3 localPosition = engine::Vec3(0)) {
    engine::GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().setLocalPosition(localPosition);
    return o;
}

// A picture of `size` metres on a quad in the see-through queue, drawn by `shader` in white.
inline engine::GameObject* PictureQuad(engine::World& world, engine::GameObject* parent,
                                       const std::string& name, engine::Vec3 at, engine::Vec2 size,
                                       const char* shader,
                                       std::shared_ptr<engine::Texture2D> picture) {
    engine::GameObject* obj = Child(world, name, parent, at);
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(size.x, size.y);
    auto m = engine::Material::Create(shader);
    m->renderQueue = engine::Material::kQueueTransparent;
    m->setMainTexture(std::move(picture));
    m->setColor(engine::Color(1, 1, 1, 1));
    r->setMaterial(m);
    return obj;
}

// Centred text in the look's text colour, its letters spanning `degrees` seen from `distance`.
inline engine::TextMesh* CentredText(engine::World& world, const char* name,
                                     engine::GameObject* parent, engine::Vec3 at, float degrees,
                                     float distance, const std::string& text = {}) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* t = o->AddComponent<engine::TextMesh>();
    t->fontSize = Look::kMeshFontSize;
    t->characterSize = Look::CharacterSizeFor(degrees, distance);
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->alignment = engine::TextAlignment::Center;
    t->color = Look::Text;
    t->text = text;
    return t;
}

}  // namespace TemplateObjects
