/*
 * Tests gaze buttons by calling their target methods directly, without a gaze ray. Results are
 * read from the material's floats, the recorded events and the sounds played. The later tests
 * cover a group that keeps one button checked, and a reset button whose arrow is animated over
 * stepped frames.
 */
#include <gtest/gtest.h>

#include "app/camera/gaze_buttons/reset_position_button.h"
#include "app/camera/gaze_buttons/vr_check_button.h"
#include "app/camera/gaze_buttons/vr_check_group.h"
#include "rig_fixture.h"

namespace camtest {
namespace {

using Types::VRButtonEventType;

class GazeButtonTest : public RigTest {};

TEST_F(GazeButtonTest, OverOutPressSetOverlaySoundAndEvents) {
    auto* b = AddButton("B", {0, 0, 3});
    Frames(1);
    // Drops whatever sounded during the first frame, so the counts below start from zero.
    ClearPlays();
    b->TargetOver();
    EXPECT_FLOAT_EQ(b->targetRenderer()->material()->GetFloat("_Overlay"), 0.2f);
    EXPECT_EQ(Plays("over"), 1);
    b->TargetOut();
    EXPECT_FLOAT_EQ(b->targetRenderer()->material()->GetFloat("_Overlay"), 0.0f);
    b->TargetPress();
    // Still the one from TargetOver: neither leaving nor pressing adds an over sound.
    EXPECT_EQ(Plays("over"), 1);
    EXPECT_EQ(Plays("click"), 0) << "the click is the rig's";
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, VRButtonEventType::Over);
    EXPECT_EQ(events[1].type, VRButtonEventType::Out);
    EXPECT_EQ(events[2].type, VRButtonEventType::Press);
}

TEST_F(GazeButtonTest, AlphaGoesToMaterialAndSpriteColourVisibilityAndCollider) {
    engine::GameObject* o = world->CreateObject("S");
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    // Three different channel values, so the check after setAlpha shows that red, green and blue
    // are kept and just the alpha changes.
    sprite->color = engine::Color(0.2f, 0.4f, 0.6f, 1);
    auto* box = o->AddComponent<engine::BoxCollider>();
    auto* b = o->AddComponent<UI::VRButton>();
    Frames(1);
    EXPECT_EQ(b->targetRenderer(), sprite)
        << "on a sprite button the target is the sprite renderer";
    b->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(sprite->material()->GetFloat("_Alpha"), 0.5f);
    EXPECT_EQ(sprite->color, engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
    // Hiding the button leaves its collider on; the two are switched separately.
    b->setRenderEnabled(false);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_TRUE(b->colliderEnabled());
    b->setColliderEnabled(false);
    EXPECT_FALSE(box->enabled());
    // The ray runs along z through the origin, where the button was left, so it would meet the box
    // if the collider were still on.
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{0, 0, -2}, {0, 0, 1}}, 10));
}

TEST_F(GazeButtonTest, ButtonWithoutRendererSkipsTheMaterial) {
    engine::GameObject* o = world->CreateObject("Bare");
    // Switched off before the first frame, because the button takes its collider state from the
    // component when it starts.
    o->AddComponent<engine::BoxCollider>()->setEnabled(false);
    auto* b = o->AddComponent<UI::VRButton>();
    Frames(1);
    EXPECT_FALSE(b->colliderEnabled()) << "read from the collider at start";
    // With no material to write to, the calls must still go through, and the alpha is remembered
    // by the button itself.
    b->TargetOver();
    b->setAlpha(0.3f);
    EXPECT_FLOAT_EQ(b->alpha(), 0.3f);
}

TEST_F(GazeButtonTest, CheckGroupIsARadioGroup) {
    auto* group = world->CreateObject("Group")->AddComponent<UI::VRCheckGroup>();
    std::vector<UI::VRCheckButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(
            AddButton<UI::VRCheckButton>("C" + std::to_string(i), {float(i) * 2, 0, 5}));
        // The buttons join the group before the next frame; their index is their place in this
        // list, and the first one starts checked.
        group->buttons.emplace_back(buttons.back());
    }
    Frames(1);
    auto checked = [&] {
        std::vector<float> v;
        for (auto* b : buttons) v.push_back(b->targetRenderer()->material()->GetFloat("_Checked"));
        return v;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->index(), i);
    EXPECT_EQ(checked(), (std::vector<float>{1, 0, 0}));
    buttons[1]->TargetPress();
    EXPECT_EQ(checked(), (std::vector<float>{0, 1, 0}));
    EXPECT_TRUE(buttons[1]->selected());
    // Pressing the checked button again must leave it checked, so the group does not end up with
    // none.
    buttons[1]->TargetPress();
    EXPECT_EQ(checked(), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(group->current(), 1);
    buttons[2]->TargetPress();
    EXPECT_EQ(checked(), (std::vector<float>{0, 0, 1}));

    // A group without buttons must get through its start and report 0.
    auto* empty = world->CreateObject("Empty")->AddComponent<UI::VRCheckGroup>();
    Frames(1);
    EXPECT_EQ(empty->current(), 0);
}

TEST_F(GazeButtonTest, ResetPositionButtonTurnsTheArrowFlatAndBackWithOvershoot) {
    auto* b = AddButton<UI::ResetPositionButton>("Reset", {0, -2, 2});
    engine::GameObject* arrow = world->CreateObject("Arrow", &b->transform());
    // The pitch of 10 is there to show that the animation turns the yaw alone; it is checked again
    // after the turn.
    arrow->transform().setLocalEulerAngles({10, 30, 0});
    b->arrow = arrow;
    Frames(1);
    auto yaw = [&] {
        float y = arrow->transform().localEulerAngles().y;
        // Makes the angle signed, so a slight swing past zero reads as -1 and not 359, which would
        // spoil the peak and the near-zero checks.
        return y > 180 ? y - 360 : y;
    };
    bool started = false, reset = false;
    b->AnimateStart(1, [&] { started = true; });
    // Half of the one-second turn at 60 frames a second: the arrow must be strictly between 30 and
    // 0, with the callback still pending.
    Frames(30);
    EXPECT_GT(yaw(), 1);
    EXPECT_LT(yaw(), 29);
    EXPECT_FALSE(started);
    Frames(31);
    EXPECT_TRUE(started);
    EXPECT_NEAR(yaw(), 0, 1e-3);
    EXPECT_NEAR(arrow->transform().localEulerAngles().x, 10, 1e-3);

    float peak = 0;
    b->AnimateReset(0.25f, [&] { reset = true; });
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // The highest yaw is kept along the way because the arrow settles back at 30, where the
        // overshoot can no longer be seen.
        peak = std::max(peak, yaw());
    }
    EXPECT_TRUE(reset);
    EXPECT_GT(peak, 30.5f) << "ease-out back overshoots a little";
    EXPECT_NEAR(yaw(), 30, 1e-3);
    b->AnimateStart(0.1f);  // without a callback
    // The turn takes about 6 frames, so 10 are enough to finish it.
    Frames(10);
    EXPECT_NEAR(yaw(), 0, 1e-3);
}

}  // namespace
}  // namespace camtest
