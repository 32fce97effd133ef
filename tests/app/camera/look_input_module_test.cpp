/*
 * Checks that the look input module keeps its pointer at the screen centre and reports no raycast
 * hit in an empty world.
 */
#include <gtest/gtest.h>

#include "app/camera/basic_look_input_module.h"
#include "engine/ui2d/screen.h"
#include "support/test_support.h"

namespace camtest {
namespace {

class LookModuleTest : public sctest::WorldTest {};

TEST_F(LookModuleTest, TheLookPointerSitsInTheCentreOfTheScreen) {
    // Odd sizes expose the rounding: the halves are 540.5 and 360.5, and whole pixels 540 and 360
    // are expected.
    engine::Screen::SetSize(1081, 721);
    engine::GameObject* o = world->CreateObject("EventSystem");
    o->AddComponent<engine::EventSystem>();
    auto* look = o->AddComponent<CameraSet::BasicLookInputModule>();
    EXPECT_EQ(look->submitButtonName, "Fire1");
    EXPECT_EQ(look->controlAxisName, "Horizontal");
    Frames(2);
    EXPECT_EQ(look->lookData().position, engine::Vec2(540, 360));
    EXPECT_FALSE(look->lookData().pointerCurrentRaycast.isValid()) << "nothing to hit";
}

}  // namespace
}  // namespace camtest
