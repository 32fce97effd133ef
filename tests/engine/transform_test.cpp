// Euler angles in the engine convention (degrees, left-handed, y up, z forward, Z then X then Y)
// and parent/child poses.
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Compares vectors component by component within a tolerance, which the tests use to check
// rotations by what they do to a direction. Quaternions are awkward to compare directly, since q
// and -q are the same turn. The later tests place objects under a turned and scaled parent and
// follow points between local and world space, then reorder children under one parent.
void ExpectVec(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST(Euler, YawTurnsForwardTowardsRightAndPitchLooksDown) {
    ExpectVec(Euler(0, 90, 0) * Vectors::forward, {1, 0, 0});
    ExpectVec(Euler(0, -90, 0) * Vectors::forward, {-1, 0, 0});
    // Positive pitch looks down.
    Vec3 pitched = Euler(12, 0, 0) * Vectors::forward;
    // At 12 degrees forward becomes about (0, -0.208, 0.978).
    EXPECT_NEAR(pitched.y, -std::sin(glm::radians(12.0f)), 1e-5);
    EXPECT_NEAR(pitched.z, std::cos(glm::radians(12.0f)), 1e-5);
    // Roll turns up towards left (z axis, left-handed).
    ExpectVec(Euler(0, 0, 90) * Vectors::up, {-1, 0, 0});
}

TEST(Euler, OrderIsZThenXThenY) {
    Quat combined = Euler(30, 40, 50);
    // A quaternion product applies its right factor first, so this turns by 50 about z, then 30
    // about x, then 40 about y.
    Quat manual = Euler(0, 40, 0) * Euler(30, 0, 0) * Euler(0, 0, 50);
    Vec3 v{0.3f, -0.2f, 0.9f};
    ExpectVec(combined * v, manual * v);
}

TEST(Euler, EulerAnglesIsTheInverseInZeroTo360) {
    // Negative angles and values just below 360 test the wrap into the range: -20 has to come back
    // as 340.
    const Vec3 cases[] = {{0, 0, 0},     {12, 0, 0},    {0, 90, 0}, {10, 200, 30},
                          {-20, -45, 5}, {80, 10, 350}, {0, 359, 0}};
    for (const Vec3& e : cases) {
        Vec3 back = EulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation (angles may differ by a full turn).
        Quat a = Euler(e), b = Euler(back);
        // The dot product is 1 for equal quaternions and -1 for q and -q, hence the absolute
        // value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
        Vec3 wrapped{std::fmod(e.x + 360, 360.0f), std::fmod(e.y + 360, 360.0f),
                     std::fmod(e.z + 360, 360.0f)};
        // At a pitch of 90 degrees yaw and roll turn about the same axis, so different angles
        // describe one rotation. The angles themselves are comparable only away from there.
        if (std::abs(e.x) < 89) ExpectVec(back, wrapped, 1e-2f);
    }
}

TEST(Euler, AngleBetweenVectors) {
    EXPECT_NEAR(Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
    // The lengths differ, 1 and 2, but only the directions count.
    EXPECT_NEAR(Angle({1, 0, 0}, {2, 0, 0}), 0, 1e-2);
    EXPECT_NEAR(Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-2);
}

using TransformTest = sctest::WorldTest;

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    GameObject* parent = world->CreateObject("parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(Euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = world->CreateObject("child");
    child->transform().setPosition({10, 0, 5});

    child->transform().SetParent(&parent->transform(), true);
    ExpectVec(child->transform().position(), {10, 0, 5});
    // The parent's scale is 2, so keeping the world scale at 1 gives the child a local scale of
    // one half.
    ExpectVec(child->transform().lossyScale(), {1, 1, 1});
    // Five units ahead of the world is, for the turned parent, to its left, scaled by one half.
    ExpectVec(child->transform().localPosition(), {-2.5f, 0, 0});

    GameObject* other = world->CreateObject("other");
    other->transform().setLocalPosition({0, 0, 1});
    // With false the local values stay and the world pose follows: (0, 0, 1) is doubled by the
    // scale, turned to (2, 0, 0) and moved by (10, 0, 0).
    other->transform().SetParent(&parent->transform(), false);
    ExpectVec(other->transform().position(), {12, 0, 0});
    ExpectVec(other->transform().forward(), {1, 0, 0});
    // The way back undoes the move, the turn and the scale, and returns the local position set
    // above.
    ExpectVec(parent->transform().InverseTransformPoint(other->transform().position()), {0, 0, 1});
    EXPECT_EQ(parent->transform().Find("other"), &other->transform());
}

}  // namespace

TEST(Transform, SiblingIndexMovesAChildAmongItsSiblingsClamped) {
    engine::World world;
    engine::GameObject* parent = world.CreateObject("P");
    engine::GameObject* a = world.CreateObject("A", &parent->transform());
    engine::GameObject* b = world.CreateObject("B", &parent->transform());
    engine::GameObject* c = world.CreateObject("C", &parent->transform());
    // Children are appended as they are created, so the order goes from A, B, C to C, A, B.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(parent->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(b->transform().GetSiblingIndex(), 2);
    // With three children the last index is 2, so 99 puts C at the end and the order is A, B, C
    // again.
    c->transform().SetSiblingIndex(99);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
    a->transform().SetSiblingIndex(-3);
    EXPECT_EQ(a->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(parent->transform().childCount(), 3);
    parent->transform().SetAsFirstSibling();  // no parent: nothing
    EXPECT_EQ(parent->transform().GetSiblingIndex(), 0);
}
