// The room around the curved screen of a flat movie: there while the player's screen carries the
// curved screen, gone with the 360 sphere, with a floor 1.7 m under the eye and walls beyond the
// screen.
#include "app/templates/flat_screen_room.h"

#include <gtest/gtest.h>

#include "app/art/curved_screen.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

namespace uitest {
namespace {

class FlatScreenRoomTest : public sctest::WorldTest {};

TEST_F(FlatScreenRoomTest, ShowsWithTheCurvedScreenOnly) {
    engine::GameObject* screen = world->CreateObject("Screen");
    auto* r = screen->AddComponent<engine::MeshRenderer>();
    auto sphere = engine::Mesh::Sphere(20, 16, 8, true);
    r->mesh = sphere;
    Scene::FlatScreenRoom* shows = Scene::AddFlatScreenRoom(*world, screen, r);
    ASSERT_NE(shows, nullptr);
    engine::GameObject* room = shows->room.get();
    ASSERT_NE(room, nullptr);
    struct Step {
        const char* mesh;
        bool shown;
    };
    const Step steps[] = {
        {"sphere", false}, {"curved", true}, {"curved", true}, {"sphere", false}, {"curved", true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mesh);
        r->mesh = std::string(s.mesh) == "sphere" ? sphere : Scene::CurvedScreenMesh(16.0f / 9.0f);
        Frames(1);
        EXPECT_EQ(room->activeSelf(), s.shown);
    }
    // The floor stands 1.7 m under the eye, the walls beyond the 8 m screen and within the
    // 20 m sphere.
    engine::GameObject* floor = room->FindChild("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_FLOAT_EQ(floor->transform().position().y, -1.7f);
    engine::GameObject* walls = room->FindChild("Walls");
    ASSERT_NE(walls, nullptr);
    const engine::Bounds& b = walls->GetComponent<engine::MeshRenderer>()->mesh->bounds();
    EXPECT_GT(b.extents.x, 8.0f);
    EXPECT_LT(b.extents.x, 20.0f);
}

}  // namespace
}  // namespace uitest
