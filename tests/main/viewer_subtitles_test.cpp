// The subtitle panel's placement: it turns with the head's heading a moment behind it, the short
// way round, and never with the pitch, so the text is not fixed to the head.
#include "main/viewer_subtitles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "support/test_support.h"

namespace {

class SubtitlePanel : public sctest::WorldTest {
  protected:
    SubtitlePanel() {
        head = world->CreateObject("Head");
        head->transform().setPosition(engine::Vec3(0, 1.7f, 0));
        panel = ViewerSubtitles::Build(*world);
        panel->head = [this] { return &head->transform(); };
    }
    void Look(float yaw, float pitch) {
        head->transform().setRotation(engine::Euler(pitch, yaw, 0));
    }
    float Yaw() const { return panel->panelYaw(); }

    engine::GameObject* head = nullptr;
    ViewerSubtitles* panel = nullptr;
};

}  // namespace

TEST_F(SubtitlePanel, FollowsTheHeadingWithASoftLagAndNeverThePitch) {
    Look(0, 0);
    Frames(2);
    EXPECT_NEAR(Yaw(), 0, 0.01f);
    // Turned 90 degrees to the right and looking 20 degrees down.
    Look(90, 20);
    Frames(1);
    EXPECT_GT(Yaw(), 0.5f);
    EXPECT_LT(Yaw(), 10);
    // A third of a second on (20 frames at 60 a second): most of the way, not all of it.
    Frames(20);
    EXPECT_GT(Yaw(), 45);
    EXPECT_LT(Yaw(), 80);
    Frames(120);
    EXPECT_NEAR(Yaw(), 90, 1);
    // The panel stands upright at the head's place whatever the pitch.
    const engine::Transform& t = panel->transform();
    EXPECT_NEAR(t.forward().y, 0, 1e-4f);
    EXPECT_NEAR(t.up().y, 1, 1e-4f);
    EXPECT_NEAR(t.position().y, 1.7f, 1e-4f);
}

TEST_F(SubtitlePanel, TurnsTheShortWayRoundAcrossBehind) {
    Look(170, 0);
    Frames(2);
    EXPECT_NEAR(Yaw(), 170, 0.01f);
    Look(-170, 0);  // 20 degrees further right, through 180
    Frames(5);
    EXPECT_TRUE(Yaw() > 170 || Yaw() < -170) << Yaw();
    Frames(180);
    EXPECT_NEAR(Yaw(), -170, 1);
}
