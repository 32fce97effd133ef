// The motifs on their own and on the real stage: shutters, the drive, signal lamps, domes,
// the fan and the shooting stars.
#include <gtest/gtest.h>

#include <optional>

#include "app/menu/stage_fan.h"
#include "engine/render/renderer.h"
#include "stage_fixture.h"

namespace {

using Motif::StageAnimateType;
using stagetest::StageTest;

// Reads the offset the lamp's material is drawn with, so a test can check what is shown as well as
// what state() reports. A lit lamp is expected at x 0.5 and a dark one at 0.
engine::Vec2 LampOffset(Motif::StageSignal& s) {
    return s.lamp->GetComponent<engine::Renderer>()->material()->GetTextureOffset("_MainTex");
}

// The corners run from the bottom left around to the top left, and both triangles share the
// diagonal from corner 0 to corner 2. With y from 0 to 4 the object's origin lies on the bottom
// edge, and the roll-up arithmetic in the next test rests on that.
TEST_F(StageTest, TheShutterQuadStandsOnTheFloorFourByFour) {
    auto mesh = Motif::StageShutter::BuildMesh();
    const std::vector<engine::Vec3> v{{-2, 0, 0}, {2, 0, 0}, {2, 4, 0}, {-2, 4, 0}};
    EXPECT_EQ(mesh->vertices(), v);
    const std::vector<engine::Vec2> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(mesh->uv(), uv);
    const std::vector<uint32_t> idx{0, 1, 2, 0, 2, 3};
    EXPECT_EQ(mesh->indices(), idx);
    EXPECT_EQ(mesh->bounds().size(), engine::Vec3(4, 4, 0));
}

// Scaling about a bottom origin would pull the top edge down, so AnimateUpdate has to raise the
// object by the height it loses. The top edge then stays at y 4 while the bottom edge climbs.
TEST_F(StageTest, AShutterRollsUpFromItsBottomEdgeAndCutsItsTexture) {
    engine::GameObject* obj = world->CreateObject("Shutter");
    obj->transform().setPosition({3, 0, 7});
    auto* shutter = obj->AddComponent<Motif::StageShutter>();
    auto* r = obj->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, shutter->mesh()) << "built when it is made";
    struct Case {
        float scale;
        float worldY;
    };
    // worldY is 4 * (1 - scale): at 0.25 the quad is 1 high and must start at 3, and at 0.01 it
    // starts at 3.96.
    for (const Case c : {Case{1, 0}, Case{0.5f, 2}, Case{0.25f, 3}, Case{0.01f, 3.96f}}) {
        SCOPED_TRACE(c.scale);
        shutter->AnimateUpdate(c.scale);
        EXPECT_FLOAT_EQ(obj->transform().localScale().y, c.scale);
        EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1.0f);
        EXPECT_NEAR(obj->transform().position().y, c.worldY, 1e-5f);
        EXPECT_FLOAT_EQ(obj->transform().position().x, 3.0f);
        EXPECT_FLOAT_EQ(obj->transform().position().z, 7.0f);
        // The texture's vertical scale follows the object's, so a half-open shutter shows half of
        // its picture at the usual size. Without this the whole picture would be squashed into the
        // strip.
        EXPECT_EQ(r->material()->GetTextureScale("_MainTex"), engine::Vec2(1, c.scale));
    }
}

TEST_F(StageTest, OpeningTakesOneSecondEaseInOutCubicToAOneHundredthStrip) {
    engine::GameObject* obj = world->CreateObject("Shutter");
    auto* shutter = obj->AddComponent<Motif::StageShutter>();
    // Starts from fully closed, the scale of 1 that the expected curve begins at.
    shutter->AnimateUpdate(1);
    shutter->Open();
    struct Case {
        double at;
        float scale;
    };
    // 1 - 0.99 * InOutCubic(t): t = 0.25 -> 0.0625, 0.5 -> 0.5, 0.75 -> 0.9375.
    const Case cases[] = {{0.25, 1 - 0.99f * 0.0625f},
                          {0.5, 1 - 0.99f * 0.5f},
                          {0.75, 1 - 0.99f * 0.9375f},
                          {1.0, 0.01f}};
    const double start = world->time();
    // The cases must stay in ascending time, because the world only steps forward between them.
    // The 1e-6 keeps a rounding error in the summed time from costing one more frame.
    for (const Case& c : cases) {
        while (world->time() + 1e-6 < start + c.at) world->Step();
        // The curve is steepest at the middle, where the scale falls by about 2.97 a second, so
        // 0.03 there allows only about a hundredth of a second of drift.
        EXPECT_NEAR(obj->transform().localScale().y, c.scale, 0.03f) << "at " << c.at;
    }
    // Running on past the end shows that the strip stays at exactly 0.01 and does not spring back.
    Run(0.1);
    EXPECT_FLOAT_EQ(obj->transform().localScale().y, 0.01f);
}

TEST_F(StageTest, EachDriveOpensItsShutterLightsItsLampAndMovesTheCarFortyUnitsInFourSeconds) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    const StageAnimateType drives[] = {StageAnimateType::Drive01, StageAnimateType::Drive02,
                                       StageAnimateType::Drive03};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Every pass begins with Restart, because the previous drive left the car at -40, a
        // shutter open and a lamp lit. The assertion on the car's position stops the test if that
        // reset did not take.
        manager->AnimateStart(StageAnimateType::Restart, nullptr);
        Run(0.2);
        ASSERT_FLOAT_EQ(stage->stageCarModel->transform().localPosition().y, 0.0f);
        // Stays empty until the callback runs, which separates "not called yet" from any drive
        // type it might report.
        std::optional<StageAnimateType> done;
        double doneAt = 0;
        const double start = world->time();
        manager->AnimateStart(drives[k], [&](StageAnimateType t) {
            done = t;
            doneAt = world->time();
        });
        // No frame has run since AnimateStart, so the lamp must switch inside that call. The other
        // two lamps have to be dark, including the one lit by the previous pass.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stage->signals->lamp[i]->state(), i == k);
            EXPECT_EQ(LampOffset(*stage->signals->lamp[i]),
                      i == k ? engine::Vec2(0.5f, 0) : engine::Vec2(0, 0));
        }
        // Ease-in quadratic: half the time, a quarter of the way.
        while (world->time() + 1e-6 < start + 2.0) world->Step();
        // Quadratic ease-in gives 40 * (2/4)^2 = 10 units after two seconds, where steady motion
        // would give 20. The car travels towards negative y.
        EXPECT_NEAR(stage->stageCarModel->transform().localPosition().y, -10.0f, 0.5f);
        EXPECT_FALSE(done);
        // After two seconds the drive's own shutter has reached its 0.01 strip and the others
        // still stand at 1, so a limit of 0.02 tells them apart.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stage->stageShutter[i]->transform().localScale().y < 0.02f, i == k);
        // Brings the total to about 4.1 seconds, just past the end of the four-second drive, so
        // the callback must have fired by now.
        Run(2.1);
        ASSERT_TRUE(done);
        EXPECT_EQ(*done, drives[k]);
        // Allows a frame and a half at sixty frames a second, since the end can only be noticed on
        // a frame.
        EXPECT_NEAR(doneAt - start, 4.0, 1.5 / 60);
        EXPECT_FLOAT_EQ(stage->stageCarModel->transform().localPosition().y, -40.0f);
    }
}

TEST_F(StageTest, RestartClosesEveryShutterAtOnceAndSwitchesEveryLampOff) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    // Puts the shutters at the open strip directly, without waiting for the opening animation, so
    // Restart has something to undo on each of them.
    for (auto& s : stage->stageShutter) s->AnimateUpdate(0.01f);
    stage->signals->SetOn(1);
    manager->AnimateStart(StageAnimateType::Restart,
                          [](StageAnimateType) { ADD_FAILURE() << "no callback"; });
    // Checked without stepping the world: Restart closes the shutters at once and does not animate
    // them. The position must return to 0 along with the scale, or a closed shutter would hang
    // above the floor.
    for (auto& s : stage->stageShutter) {
        EXPECT_FLOAT_EQ(s->transform().localScale().y, 1.0f);
        EXPECT_NEAR(s->transform().position().y, 0.0f, 1e-5f);
    }
    for (auto& l : stage->signals->lamp) EXPECT_FALSE(l->state());
    // Gives a late callback time to arrive and fail the test.
    Run(0.5);
}

TEST_F(StageTest, SignalIndicesOutsideTheRowAreRefusedWithTheirLogLine) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    Motif::StageSignals& row = *stage->signals;
    ASSERT_EQ(row.lamp.size(), 3u);
    struct Case {
        int index;
        bool refused;
    };
    // The row has three lamps, so 3 is the first index past the end and 2 the last valid one.
    for (const Case c :
         {Case{-1, true}, Case{3, true}, Case{-7, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.index);
        row.AllOff();
        // Without clearing, the line logged by a refused index would still be found in the
        // accepted cases that follow.
        log.Clear();
        row.SetOn(c.index);
        EXPECT_EQ(log.Contains("Index is over range"), c.refused);
        // A refused index must leave the whole row dark, and an accepted one lights that lamp
        // alone.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(row.lamp[i]->state(), !c.refused && i == c.index);
    }
}

// An opaque sky is drawn after the stage; faded, it blends first of all, under everything else
// that blends. Other children keep their queues.
TEST_F(StageTest, AFadedSkyGoesBackToTheBackgroundQueue) {
    engine::GameObject* obj = world->CreateObject("Dome");
    Motif::StageDome* dome = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
    {
        engine::World::AwakeBatch batch(*world);  // as a template builds it
        dome = obj->AddComponent<Motif::StageDome>();
        // Queue 2400 stands for the sky and 1010 for some other child, which must keep its queue
        // at every alpha.
        for (int queue : {2400, 1010}) {
            engine::GameObject* child = world->CreateObject("Shell", &obj->transform());
            auto* r = child->AddComponent<engine::MeshRenderer>();
            r->material()->renderQueue = queue;
            renderers.push_back(r);
            dome->children.push_back(child);
        }
    }
    Frames(1);
    struct Case {
        float alpha;
        int skyQueue, otherQueue;
    };
    // The cases share one dome, so their order matters. Coming back to 2400 after 0.5 and 0 shows
    // that the original queue was remembered and not lost to 1000, and 0.99 shows that anything
    // short of 1 counts as faded.
    const Case cases[] = {
        {0.5f, 1000, 1010}, {0, 1000, 1010}, {1, 2400, 1010}, {0.99f, 1000, 1010}, {1, 2400, 1010}};
    for (const Case& c : cases) {
        dome->setAlpha(c.alpha);
        EXPECT_EQ(renderers[0]->material()->renderQueue, c.skyQueue) << "alpha " << c.alpha;
        EXPECT_EQ(renderers[1]->material()->renderQueue, c.otherQueue) << "alpha " << c.alpha;
    }
}

TEST_F(StageTest, ADomeFadedBeforeItsFirstFrameKeepsItsChildrensColours) {
    engine::GameObject* obj = world->CreateObject("Dome");
    Motif::StageDome* dome = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
    {
        engine::World::AwakeBatch batch(*world);
        dome = obj->AddComponent<Motif::StageDome>();
        for (const engine::Color c : {engine::Color(1, 0, 0, 0.8f), engine::Color(0, 0.5f, 1, 1)}) {
            engine::GameObject* child = world->CreateObject("Shell", &obj->transform());
            auto* r = child->AddComponent<engine::MeshRenderer>();
            r->material()->setColor(c);
            renderers.push_back(r);
            dome->children.push_back(child);
        }
    }
    // Same frame, before Start.
    dome->setAlpha(0.5f);
    // The dome's alpha multiplies the child's own: 0.8 * 0.5 = 0.4, with red, green and blue
    // untouched.
    EXPECT_EQ(renderers[0]->material()->color(), engine::Color(1, 0, 0, 0.4f));
    EXPECT_EQ(renderers[1]->material()->color(), engine::Color(0, 0.5f, 1, 0.5f));
    Frames(2);
    // Full alpha must give 0.8 again. A result of 0.4 would mean that Start had recorded the
    // already faded colour as the original.
    dome->setAlpha(1);
    EXPECT_EQ(renderers[0]->material()->color(), engine::Color(1, 0, 0, 0.8f))
        << "from the recorded colour";
    dome->setRenderEnabled(false);
    EXPECT_FALSE(renderers[0]->enabled() || renderers[1]->enabled());
    // Switched on behind the dome's back, so that the repeated setRenderEnabled(false) would be
    // noticed if it touched the renderers again.
    renderers[1]->setEnabled(true);
    dome->setRenderEnabled(false);  // no change: left alone
    EXPECT_TRUE(renderers[1]->enabled());
    dome->setRenderEnabled(true);
    EXPECT_TRUE(renderers[0]->enabled());
}

TEST_F(StageTest, TheStarDomeTwinklesAQuarterPerFrameBetweenZeroAndOne) {
    engine::GameObject* obj = world->CreateObject("Twinkle");
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    obj->AddComponent<Motif::StagePlanetaDome>();
    Frames(1);  // Start comes on the frame after creation
    std::vector<float> seen;
    // Twelve samples are more than one period of ten, so the point where the pattern repeats is
    // covered too.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        seen.push_back(r->material()->GetFloat("_SubAlpha"));
    }
    // A quarter a frame; at each end the step that would overshoot is clamped and turns round,
    // so 1 and 0 each show for two frames: a period of ten frames.
    const float period[10] = {0.25f, 0.5f, 0.75f, 1, 1, 0.75f, 0.5f, 0.25f, 0, 0};
    bool aligned = false;
    // The test does not fix which step the first sample falls on, so it tries all ten starting
    // points. Exact comparison works because multiples of 0.25 have no rounding error in binary.
    for (int o = 0; o < 10 && !aligned; ++o) {
        aligned = true;
        for (size_t i = 0; i < seen.size(); ++i)
            aligned = aligned && seen[i] == period[(o + i) % 10];
    }
    EXPECT_TRUE(aligned) << testing::PrintToString(seen);
}

TEST_F(StageTest, TheFanTurnsFiveDegreesAboutItsZAxisEachFrame) {
    engine::GameObject* obj = world->CreateObject("Fan");
    obj->AddComponent<Motif::StageFan>();
    Frames(2);
    const float z0 = obj->transform().localEulerAngles().z;
    Frames(3);
    // Three frames of 5 degrees make 15. Adding 360 before the remainder covers a turn past zero:
    // from 350 to 5 gives 5 - 350 + 360 = 20 - 5 = 15.
    EXPECT_NEAR(std::fmod(obj->transform().localEulerAngles().z - z0 + 360, 360.0f), 15.0f, 1e-3f);
    EXPECT_NEAR(obj->transform().localEulerAngles().x, 0, 1e-3f);
}

TEST_F(StageTest, ShootingStarsFlyOnceEachInTheirOwnSlotNeverBeforeTwoSeconds) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    Motif::ShootingStars& stars = *stage->shootingStars;
    ASSERT_GE(stars.stars.size(), 3u);
    for (const auto& s : stars.stars)
        EXPECT_EQ(s->GetComponent<engine::Renderer>()->material()->color(),
                  engine::Color(1, 1, 1, 0));
    // The start times are drawn at random, so several seeds are tried against the same limits.
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        stars.Seed(seed);
        // Switching the animation off and on again makes the stars draw new times after the new
        // seed.
        stars.setAnimate(false);
        Run(0.5);
        const auto now = static_cast<float>(world->time());
        stars.setAnimate(true);
        ASSERT_EQ(stars.nextTime().size(), stars.stars.size());
        for (size_t i = 0; i < stars.nextTime().size(); ++i) {
            const float t = stars.nextTime()[i] - now;
            // Star i owns the 20 seconds from 20 * i and never starts in the first two of them:
            // star 1 falls between 22 and 40. Two neighbouring stars are therefore at least two
            // seconds apart.
            EXPECT_GE(t, 20.0f * i + 2) << "star " << i;
            EXPECT_LE(t, 20.0f * (i + 1)) << "star " << i;
        }
    }
    // The first star flies in its slot and only once.
    const float due = stars.nextTime()[0];
    engine::GameObject* first = stars.stars[0].get();
    auto* r = first->GetComponent<engine::Renderer>();
    // The first slot ends at 20 seconds, so a limit of 25 is enough.
    ASSERT_TRUE(StepUntil([&] { return world->time() >= due; }, 25));
    Frames(1);
    // A time of -1 marks a star that has been launched and has no further flight planned.
    EXPECT_FLOAT_EQ(stars.nextTime()[0], -1.0f);
    bool shown = false;
    for (int i = 0; i < 40 && !shown; ++i) {
        shown = r->material()->color() == engine::Color(1, 1, 1, 1);
        Frames(1);
    }
    EXPECT_TRUE(shown) << "opaque white in flight";
    Run(0.5);
    EXPECT_EQ(r->material()->color(), engine::Color(1, 1, 1, 0)) << "transparent again";
    EXPECT_NEAR(first->transform().localPosition().x, -20.0f, 1e-4f) << "flown from x 20 to -20";
    // Still -1 after the flight, so the star was not scheduled a second time.
    EXPECT_FLOAT_EQ(stars.nextTime()[0], -1.0f);
}

}  // namespace
