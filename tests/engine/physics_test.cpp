// Ray casts: nearest hit, masks, disabled and inactive colliders, turned and scaled boxes.
#include "engine/physics/physics.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Adds two helpers and a standard ray to the world fixture. Boxes are centred on their position,
// so a default box at z = 4 has its near face at 3.5.
struct PhysicsTest : sctest::WorldTest {
    // Returns the collider rather than the object; tests reach the object through gameObject().
    BoxCollider* Box(const char* name, Vec3 pos, int layer = 0, Vec3 size = {1, 1, 1}) {
        GameObject* go = world->CreateObject(name);
        go->transform().setPosition(pos);
        go->setLayer(layer);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // Takes the hit before the distance and mask, unlike Raycast, so that both can have defaults.
    // The default of 1000 lies well beyond every box placed here.
    bool Cast(const Ray& ray, RaycastHit& hit, float maxDistance = 1000,
              uint32_t mask = Physics::kAllLayers) {
        return Physics::Raycast(ray, maxDistance, mask, hit);
    }
    // Starts at the origin and points along +z, so a hit distance equals the z of the surface.
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsTest, NearestHitWinsWhateverTheCreationOrder) {
    Box("far", {0, 0, 10});
    // The nearest box is created neither first nor last, so a cast that kept the first or the last
    // hit would fail.
    Box("near", {0, 0, 4});
    Box("middle", {0, 0, 7});
    RaycastHit hit;
    ASSERT_TRUE(Cast(forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "near");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5);
    EXPECT_NEAR(hit.point.z, 3.5f, 1e-5);
}

TEST_F(PhysicsTest, LayerMaskSkipsOtherLayers) {
    Box("ui", {0, 0, 3}, 5);
    Box("world", {0, 0, 6}, 0);
    RaycastHit hit;
    // The mask has one bit per layer. Only layer 0 is let through here, so the nearer box on layer
    // 5 must be passed over.
    ASSERT_TRUE(Cast(forward, hit, 1000, 1u << 0));
    EXPECT_EQ(hit.collider->gameObject().name(), "world");
    ASSERT_TRUE(Cast(forward, hit, 1000, 1u << 5));
    EXPECT_EQ(hit.collider->gameObject().name(), "ui");
    EXPECT_FALSE(Cast(forward, hit, 1000, 1u << 7));
    Box("top", {0, 0, 2}, 31);
    // Layer 31 is the top bit of the 32-bit mask, hence the unsigned literal in the shift.
    ASSERT_TRUE(Cast(forward, hit, 1000, 1u << 31));
    EXPECT_EQ(hit.collider->gameObject().name(), "top");
}

TEST_F(PhysicsTest, DisabledColliderAndInactiveObjectAreNotHitUntilBack) {
    BoxCollider* disabled = Box("disabled", {0, 0, 2});
    BoxCollider* inactive = Box("inactive", {0, 0, 3});
    Box("behind", {0, 0, 8});
    disabled->setEnabled(false);
    inactive->gameObject().SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Cast(forward, hit));
    // The boxes at 2 and 3 are both out of play, which leaves the one at 8.
    EXPECT_EQ(hit.collider->gameObject().name(), "behind");

    // Inactive through a parent counts too.
    GameObject* parent = world->CreateObject("parent");
    BoxCollider* child = Box("child", {0, 0, 1});
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    ASSERT_TRUE(Cast(forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "behind");

    disabled->setEnabled(true);
    // The box at 2 is back, while the nearer child at 1 stays hidden by its inactive parent.
    ASSERT_TRUE(Cast(forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "disabled");
    parent->SetActive(true);
    ASSERT_TRUE(Cast(forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "child");
}

TEST_F(PhysicsTest, DestroyedColliderIsNotHit) {
    BoxCollider* gone = Box("gone", {0, 0, 2});
    Box("behind", {0, 0, 8});
    world->Destroy(&gone->gameObject());
    // Destroy is deferred, so a step has to pass before the collider is gone.
    world->Step();
    RaycastHit hit;
    ASSERT_TRUE(Cast(forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "behind");
}

TEST_F(PhysicsTest, RotatedAndScaledBox) {
    // A 1 x 1 x 1 box turned 45 degrees about y: the ray along +z meets its corner edge.
    BoxCollider* turned = Box("turned", {0, 0, 5});
    turned->transform().setRotation(Euler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(Cast(forward, hit));
    // Half the diagonal of a unit square is the square root of 0.5, about 0.7071, so the edge is
    // met at about 4.2929.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.5f), 1e-4);

    // Scaled 4x along z: the near face moves from 4.5 to 3 (world units).
    turned->transform().setRotation(Identity());
    turned->transform().setLocalScale({1, 1, 4});
    ASSERT_TRUE(Cast(forward, hit));
    // Half the depth is now 0.5 * 4 = 2, and 5 - 2 = 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4);

    // Scaled narrow in x, a ray passing at x = 0.3 now misses.
    turned->transform().setLocalScale({0.5f, 1, 1});
    // Half the width is 0.5 * 0.5 = 0.25, less than the ray's offset of 0.3. Back at full scale it
    // is 0.5, so the same ray hits, which ties the miss to the scale.
    EXPECT_FALSE(Cast(Ray{{0.3f, 0, 0}, {0, 0, 1}}, hit));
    turned->transform().setLocalScale({1, 1, 1});
    EXPECT_TRUE(Cast(Ray{{0.3f, 0, 0}, {0, 0, 1}}, hit));
}

TEST_F(PhysicsTest, MaxDistanceAndRaysPointingAway) {
    Box("box", {0, 0, 10});
    RaycastHit hit;
    // The near face is at 9.5, so 9.4 falls short and 9.6 reaches it.
    EXPECT_FALSE(Cast(forward, hit, 9.4f));
    EXPECT_TRUE(Cast(forward, hit, 9.6f));
    EXPECT_FALSE(Cast(Ray{{0, 0, 0}, {0, 0, -1}}, hit));
    EXPECT_FALSE(Cast(Ray{{0, 0, 20}, {0, 0, 1}}, hit)) << "box is behind the origin";
}

TEST_F(PhysicsTest, SphereColliderAndOriginInside) {
    GameObject* go = world->CreateObject("sphere");
    go->transform().setPosition({0, 0, 6});
    go->transform().setLocalScale({2, 2, 2});
    go->AddComponent<SphereCollider>()->radius = 0.5f;  // world radius 1
    RaycastHit hit;
    ASSERT_TRUE(Cast(forward, hit));
    // The centre at 6 less the world radius of 1 gives 5.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4);
    // This ray starts at the centre of the sphere, so the distance to the wall is the radius
    // itself.
    ASSERT_TRUE(Cast(Ray{{0, 0, 6}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-4) << "from inside, the far wall";
}

}  // namespace
