#pragma once
// The dim room around the curved screen of a flat movie: the night showroom's floor with a pool
// of the screen's light before it, and walls that rise from the floor colour through a faint
// band of glow into the night, so the viewer keeps a floor under the feet and a horizon instead
// of a black void. It shows only while the player's screen carries the curved screen; the 360
// sphere covers everything and needs no room.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Scene {

// Under the player's screen object, whose origin is the eye.
constexpr float kRoomEyeHeight = 1.7f;
constexpr float kRoomRadius = 14;  // beyond the curved screen (8 m), within the sphere (20 m)

class FlatScreenRoom : public engine::Component {
  public:
    engine::Ref<engine::MeshRenderer> screen;  // the player's screen
    engine::Ref<engine::GameObject> room;      // switched on with the curved screen

  protected:
    void Start() override;
    void Update() override;

  private:
    const engine::Mesh* _seen = nullptr;  // the screen's mesh when last looked at
    bool _looked = false;
};

// Builds the room (inactive) under parent and the component that shows it, on parent.
FlatScreenRoom* AddFlatScreenRoom(engine::World& world, engine::GameObject* parent,
                                  engine::MeshRenderer* screen);

}  // namespace Scene
