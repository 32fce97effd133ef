#pragma once
// Small helpers the stage's template code shares: child objects, mesh objects, the lit stage
// material, and a rotation that turns an object's front (-z, where quads and text face) away
// along a direction.
#include <cmath>
#include <memory>

#include "app/art/app_shaders.h"
#include "app/templates/template_objects.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace StageArt {

class StageBuilder {
  public:
    explicit StageBuilder(engine::World& world) : _world(world) {}

    engine::GameObject* Object(const char* name, engine::GameObject* parent,
                               engine::Vec3 at = engine::Vec3(0)) {
        return TemplateObjects::Child(_world, name, parent, at);
    }
    engine::GameObject* Mesh(const char* name, engine::GameObject* parent,
                             std::shared_ptr<engine::Mesh> mesh,
                             const std::shared_ptr<engine::Material>& material, engine::Vec3 at) {
        engine::GameObject* o = Object(name, parent, at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = std::move(mesh);
        r->setSharedMaterial(material);
        return o;
    }

  private:
    engine::World& _world;
};

// The lit stage look in a colour, with its reflection share.
inline std::shared_ptr<engine::Material> Lit(const engine::Color& colour, float glossiness) {
    auto m = engine::Material::Create(Services::ShaderNames::kStage);
    m->setColor(colour);
    m->SetFloat("_Glossiness", glossiness);
    return m;
}

// Turns +z along dir (level, never rolled): what faces -z then faces back along dir.
inline engine::Quat LookRotation(engine::Vec3 dir, engine::Vec3 /*up*/) {
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (len <= 0) return engine::Quat(1, 0, 0, 0);
    const float yaw = std::atan2(dir.x, dir.z) * 180 / 3.14159265f;
    const float pitch = -std::asin(dir.y / len) * 180 / 3.14159265f;
    return engine::Euler(pitch, yaw, 0);
}

}  // namespace StageArt
