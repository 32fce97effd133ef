// A large mesh goes to GL in runs of neighbouring triangles, and a view draws only the runs it
// meets: from inside a sphere, looking any way, the picture is whole and most of the sphere's
// triangles are left out. A small mesh is drawn whole.
#include <memory>
#include <vector>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "gl_test_support.h"
#include "glm/gtc/quaternion.hpp"

using namespace engine;
using gltest::Near;

namespace {

class MeshRuns : public gltest::SceneTest {};

TEST_F(MeshRuns, FromInsideASphereOnlyTheRunsInViewAreDrawnAndThePictureIsWhole) {
    auto look = Material::Create(Services::ShaderNames::kUnlit);
    look->setColor(Color::green);
    auto sphere = engine::Mesh::Sphere(20, 96, 48, true);
    const int64_t all = static_cast<int64_t>(sphere->triangleCount());
    Mesh("Sphere", sphere, {0, 0, 0}, look);
    struct Case {
        float yaw, pitch;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0}, {90, 0}, {180, 0}, {-135, 20}, {0, 89}, {0, -89}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        camera->transform().setRotation(glm::quat(glm::radians(Vec3(-c.pitch, c.yaw, 0))));
        Frames(1);
        Draw();
        EXPECT_GT(renderer->stats().meshTriangles, 0);
        EXPECT_LT(renderer->stats().meshTriangles, all / 3);
        // Not a hole anywhere: every pixel is the sphere's.
        EXPECT_EQ(CountDifferent({kWidth / 2.0f, kHeight / 2.0f}, kWidth / 2, kHeight / 2,
                                 {0, 255, 0}, 4),
                  0);
    }
}

TEST_F(MeshRuns, ASmallMeshIsDrawnWhole) {
    auto look = Material::Create(Services::ShaderNames::kUnlit);
    auto cube = engine::Mesh::Sphere(1, 16, 8);
    Mesh("Ball", cube, {0, 0, 6}, look);
    Frames(1);
    Draw();
    EXPECT_EQ(renderer->stats().meshTriangles, static_cast<int64_t>(cube->triangleCount()));
}

}  // namespace
