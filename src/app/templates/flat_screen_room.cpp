/*
 * Builds a dim room of walls, floor and a pool of light around the viewer, and switches it on or
 * off by the mesh that the player's screen carries. AddFlatScreenRoom creates the parts switched
 * off and puts the component on the parent, handing it the screen and the room. From then on
 * Update compares the screen's mesh with the one last seen and touches the room only when it
 * differs.
 */
#include "app/templates/flat_screen_room.h"

#include <algorithm>
#include <cmath>

#include "app/art/app_shaders.h"
#include "app/art/curved_screen.h"
#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/templates/template_objects.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"

namespace Scene {
namespace {

using engine::Color;
using engine::Vec3;

Color Mix(const Color& a, const Color& b, float t) {
    // The clamp matters for the walls, which pass up * 1.6: that exceeds 1 once up is over 0.625,
    // and the colour then stays at the second one.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The inside of the walls, v = 0 at the bottom pole: the floor colour up to the floor's edge
// (a little below the horizon, seen from the eye 1.7 m up), a faint glow just above it, fading
// into the night and the deep night overhead.
std::shared_ptr<engine::Texture2D> RoomWalls(int height) {
    auto t = engine::Texture2D::Create(4, height);
    // The horizon is v = 0.5. The wall's foot lies atan(1.7 / 14), about 6.9 degrees, below it, so
    // the edge is near 0.46 and the lowest 118 of 256 rows take the floor colour.
    const float floorEdge = 0.5f - std::atan2(kRoomEyeHeight, kRoomRadius) / 3.14159265f;
    for (int y = 0; y < height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        Color c;
        if (v < floorEdge) {
            c = Look::kFloor;
        } else {
            const float up = (v - floorEdge) / (1 - floorEdge);  // 0 at the floor, 1 overhead
            // The glow is full at the floor's edge and halves about every 5% of the way up.
            const float glow = std::exp(-up * 14.0f);
            c = Mix(Mix(Look::kNight, Look::kNightDeep, up * 1.6f), Look::kNightGlow, glow);
        }
        for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
    }
    t->setName("flat_room_walls");
    t->Apply();
    return t;
}

std::shared_ptr<engine::Material> Unlit(std::shared_ptr<engine::Texture2D> picture, int queue) {
    auto m = engine::Material::Create(Services::ShaderNames::kUnlit);
    m->setMainTexture(std::move(picture));
    m->setColor(Color(1, 1, 1, 1));
    m->renderQueue = queue;
    return m;
}

}  // namespace

void FlatScreenRoom::Start() {
    Update();
}

void FlatScreenRoom::Update() {
    const engine::MeshRenderer* r = screen.get();
    const engine::Mesh* mesh = r ? r->mesh.get() : nullptr;
    // _seen starts null, as does a missing mesh, so _looked is what lets the first pass through to
    // set the room. Only a different mesh pointer counts later: renaming the same mesh goes
    // unnoticed.
    if (_looked && mesh == _seen) return;
    _looked = true;
    _seen = mesh;
    const bool curved = mesh && mesh->name == "CurvedScreen";
    if (engine::GameObject* o = room.get()) o->SetActive(curved);
}

FlatScreenRoom* AddFlatScreenRoom(engine::World& world, engine::GameObject* parent,
                                  engine::MeshRenderer* screen) {
    engine::GameObject* room = TemplateObjects::Child(world, "FlatScreenRoom", parent);
    const int background = engine::Material::kQueueBackground;

    engine::GameObject* walls = TemplateObjects::Child(world, "Walls", room);
    auto* w = walls->AddComponent<engine::MeshRenderer>();
    w->mesh = engine::Mesh::Sphere(kRoomRadius, 48, 32, true);
    // The walls take the lowest queue and the floor the next, so the floor is drawn over the
    // walls.
    w->setMaterial(Unlit(RoomWalls(256), background - 2));

    // The floor, and the light the screen throws on it in front of the viewer.
    engine::GameObject* floor =
        TemplateObjects::Child(world, "Floor", room, Vec3(0, -kRoomEyeHeight, 0));
    auto* f = floor->AddComponent<engine::MeshRenderer>();
    f->mesh = engine::Mesh::Plane(2 * kRoomRadius, 2 * kRoomRadius, 4);
    f->setMaterial(Unlit(Art::Solid(Look::kFloor), background - 1));
    engine::GameObject* pool = TemplateObjects::Child(
        world, "ScreenLight", room, Vec3(0, -kRoomEyeHeight + 0.01f, kCurvedScreenRadius * 0.6f));
    auto* p = pool->AddComponent<engine::MeshRenderer>();
    p->mesh = engine::Mesh::Plane(11, 8, 1);
    auto light = Unlit(Art::LightPool(256, Look::kSpot, Look::kFloor.WithAlpha(0)),
                       engine::Material::kQueueTransparent);
    light->setColor(Color(1, 1, 1, 0.8f));
    p->setMaterial(light);
    room->SetActive(false);

    // The component sits outside the room it switches, so hiding the room does not deactivate the
    // object that must show it again.
    auto* shows = parent->AddComponent<FlatScreenRoom>();
    shows->screen = screen;
    shows->room = room;
    return shows;
}

}  // namespace Scene
