// The stage's light level and switch, and planetarium mode, on the real stage template.
#include <gtest/gtest.h>

#include "app/camera/gaze_buttons/vr_button.h"
#include "engine/core/tween.h"
#include "engine/render/render_settings.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Levels run in a straight line from the off level at brightness 0 to the recorded one at
// brightness 1: a light goes from 0.2 to its own intensity, the ambient grey from 0.2 to 0.6 and
// the reflection from 0.5 to 1.
TEST_F(StageTest, BrightnessScalesEachLightAmbientAndReflectionBetweenTheOffLevelsAndTheRecorded) {
    // A stage of its own, with three lights of known intensity and a known ambient grey.
    engine::RenderSettings::setAmbientLight(engine::Color(0.6f, 0.6f, 0.6f, 1));
    engine::GameObject* obj = world->CreateObject("HandStage");
    Motif::Stage* stage = nullptr;
    {
        // The batch stays open until the three lights are in stageLights. The expectations below
        // need the stage to have recorded their intensities, and the component is added before the
        // first light exists.
        engine::World::AwakeBatch batch(*world);
        stage = obj->AddComponent<Motif::Stage>();
        for (float level : {1.0f, 0.5f, 2.0f}) {
            auto* l = world->CreateObject("L", &obj->transform())->AddComponent<engine::Light>();
            l->intensity = level;
            stage->stageLights.push_back(l);
        }
    }
    struct Case {
        float brightness;
        float light[3];
        float ambient;
        float reflection;
    };
    // In the last row the light of intensity 2 gets 0.2 + 0.25 * (2 - 0.2) = 0.65, the ambient 0.2
    // + 0.25 * (0.6 - 0.2) = 0.3 and the reflection 0.5 + 0.25 * (1 - 0.5) = 0.625.
    const Case cases[] = {
        {0.0f, {0.2f, 0.2f, 0.2f}, 0.2f, 0.5f},
        {0.5f, {0.6f, 0.35f, 1.1f}, 0.4f, 0.75f},
        {1.0f, {1.0f, 0.5f, 2.0f}, 0.6f, 1.0f},
        {0.25f, {0.4f, 0.275f, 0.65f}, 0.3f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightness);
        // The first row dims the lights to 0.2, so the later rows come out right only if
        // setBrightness works from the recorded intensities and not from the current ones.
        stage->setBrightness(c.brightness);
        EXPECT_FLOAT_EQ(stage->brightness(), c.brightness);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(stage->stageLights[i]->intensity, c.light[i], 1e-5f);
        const engine::Color a = engine::RenderSettings::ambientLight();
        EXPECT_NEAR(a.r, c.ambient, 1e-5f);
        EXPECT_NEAR(a.g, c.ambient, 1e-5f);
        EXPECT_NEAR(a.b, c.ambient, 1e-5f);
        EXPECT_FLOAT_EQ(a.a, 1.0f);
        EXPECT_NEAR(engine::RenderSettings::reflectionIntensity(), c.reflection, 1e-5f);
    }
}

TEST_F(StageTest, TheBloomsFollowTheBrightnessOnTheStagesOwnCopies) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->lightBloom(0) && stage->lightBloom(1));
    EXPECT_NE(stage->lightBloom(0), stage->lightBlooms1) << "a private copy";
    // Fading a shared material would reach whatever else uses it, so the stage's renderers have to
    // point at the stage's own copies.
    for (const auto& r : stage->lightBloomRenderer1)
        EXPECT_EQ(r->sharedMaterial(), stage->lightBloom(0));
    for (const auto& r : stage->lightBloomRenderer2)
        EXPECT_EQ(r->sharedMaterial(), stage->lightBloom(1));
    for (const auto& r : stage->homeStarBloomRender)
        EXPECT_EQ(r->sharedMaterial(), stage->homeStarBloomCopy());
    // The home star bloom goes with planetarium mode, not with the brightness: it is 0 here
    // although the stage is lit.
    EXPECT_FLOAT_EQ(stage->homeStarBloomCopy()->GetFloat("_Alpha"), 0.0f);
    stage->setBrightness(0.3f);
    EXPECT_FLOAT_EQ(stage->lightBloom(0)->GetFloat("_Alpha"), 0.3f);
    EXPECT_FLOAT_EQ(stage->lightBloom(1)->GetFloat("_Alpha"), 0.3f);
    // The shared material has no _Alpha of its own, so the check asks for the property's presence
    // and not for a value.
    EXPECT_FALSE(stage->lightBlooms1->HasFloat("_Alpha")) << "the shared material is untouched";
}

TEST_F(StageTest, TheLightSwitchFadesOverATenthOfASecondAndIgnoresTheStateItIsIn) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    const std::vector<float> recorded = stage->defaultBrightness();
    ASSERT_EQ(recorded.size(), stage->stageLights.size());

    struct Case {
        bool light;
        bool tweens;
        float end;
    };
    // Lit to begin with: on again is nothing, off fades to 0, off again is nothing, on fades back.
    const Case cases[] = {{true, false, 1}, {false, true, 0}, {false, false, 0}, {true, true, 1}};
    // The order of the rows matters, as a row starts from the state the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        manager->SetLight(c.light);
        // No frame has run since the call, so the tween and the new lightState must both be there
        // when SetLight returns. lightState tells the target, not how far the fade has come.
        EXPECT_EQ(engine::Tween::IsTweening(stage->gameObject()), c.tweens);
        EXPECT_EQ(stage->lightState(), c.light);
        if (c.tweens) {
            // Half of the 0.1 s fade, so the brightness lies strictly between the ends in both
            // directions.
            Run(0.05);
            EXPECT_GT(stage->brightness(), 0.0f);
            EXPECT_LT(stage->brightness(), 1.0f);
        }
        // With the 0.05 s above this makes 0.15 s, past the end of the fade.
        Run(0.1);
        EXPECT_FLOAT_EQ(stage->brightness(), c.end);
        for (size_t i = 0; i < recorded.size(); ++i)
            EXPECT_NEAR(stage->stageLights[i]->intensity, c.end > 0 ? recorded[i] : 0.2f, 1e-5f);
    }
}

TEST_F(StageTest, PlanetariumModeCrossFadesTheDomesAndLeavesOnlyThePlanetaButton) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    Motif::StageMenu* menu = manager->stageMenu();
    ASSERT_NE(menu, nullptr);
    engine::GameObject& dome = stage->stageDome->gameObject();
    engine::GameObject& planeta = stage->stagePlanetaDome->gameObject();
    EXPECT_FALSE(stage->stagePlanetaDome->renderEnabled()) << "a new stage has the star dome off";

    // Outside planetarium mode, leaving it is nothing: no tween, buttons untouched.
    menu->setEnabledSetting(false);
    // The setting button was switched off by hand just before, so a call that turned the buttons
    // back on would show.
    manager->SetPlanetaMode(false);
    EXPECT_FALSE(engine::Tween::IsTweening(stage->gameObject()));
    EXPECT_FALSE(menu->enabledSetting());
    EXPECT_TRUE(menu->enabledPlaneta());
    menu->SetAllEnabled(true);

    // The star dome, the shooting stars and the home star bloom switch within this call, while the
    // room's dome and the brightness take one second to fade.
    manager->SetPlanetaMode(true);
    EXPECT_TRUE(stage->planetaMode());
    EXPECT_TRUE(stage->stagePlanetaDome->renderEnabled()) << "switched at once";
    EXPECT_TRUE(stage->shootingStars->animate());
    EXPECT_TRUE(planeta.activeSelf());
    EXPECT_FLOAT_EQ(stage->homeStarBloomCopy()->GetFloat("_Alpha"), 1.0f);
    EXPECT_FALSE(menu->enabledPlaneta() || menu->enabledSetting() || menu->enabledTutorial());
    // The room dome's alpha falls from 1 to 0 in one second, so it is near 0.5 here; the tolerance
    // leaves room for the length of a frame.
    Run(0.5);
    EXPECT_NEAR(stage->stageDome->alpha(), 0.5f, 0.03f);
    EXPECT_FALSE(menu->enabledPlaneta()) << "all off during the cross-fade";
    // This makes 1.05 s in all, just past the fade's end, where the room dome's object is switched
    // off and the planeta button alone comes back as the way out.
    Run(0.55);
    EXPECT_FLOAT_EQ(stage->stageDome->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(stage->brightness(), 0.0f);
    EXPECT_FALSE(dome.activeSelf());
    EXPECT_TRUE(menu->enabledPlaneta());
    EXPECT_FALSE(menu->enabledSetting());
    EXPECT_FALSE(menu->enabledTutorial());
    auto* bloom = stage->stagePlanetaBloom->GetComponent<engine::Renderer>();
    EXPECT_FLOAT_EQ(bloom->material()->GetFloat("_Alpha"), 1.0f);
    // The emission keyword is on even at black, so it is the colour that darkens the window.
    const auto& window = stage->roomWindowRenderer->material();
    EXPECT_TRUE(window->IsKeywordEnabled("_EMISSION"));
    EXPECT_FLOAT_EQ(window->GetColor("_EmissionColor").r, 0.0f);
    for (const auto& l : stage->stageLights) EXPECT_NEAR(l->intensity, 0.2f, 1e-5f);

    manager->SetPlanetaMode(false);
    // The room's dome has to be active from the start of the return, since it fades back in.
    EXPECT_TRUE(dome.activeSelf());
    EXPECT_FALSE(stage->stagePlanetaDome->renderEnabled());
    EXPECT_FALSE(stage->shootingStars->animate());
    EXPECT_FLOAT_EQ(stage->homeStarBloomCopy()->GetFloat("_Alpha"), 0.0f);
    Run(1.05);
    EXPECT_FLOAT_EQ(stage->stageDome->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(stage->brightness(), 1.0f);
    EXPECT_FALSE(planeta.activeSelf());
    EXPECT_TRUE(menu->enabledPlaneta() && menu->enabledSetting() && menu->enabledTutorial());
    EXPECT_FLOAT_EQ(window->GetColor("_EmissionColor").r, 1.0f);
    EXPECT_FLOAT_EQ(bloom->material()->GetFloat("_Alpha"), 0.0f);
}

TEST_F(StageTest, RequestsWithoutAStageAreIgnoredAndAccessorsGiveNothing) {
    // LoadStage would run frames until the stage is there, so the manager is added by hand and the
    // requests go in before a frame has run.
    root = world->CreateObject("Root");
    manager = root->AddComponent<Motif::StageManager>();
    // Before its first frame there is no stage yet.
    manager->SetLight(false);
    manager->SetPlanetaMode(true);
    bool called = false;
    manager->AnimateStart(Motif::StageAnimateType::Drive01,
                          [&](Motif::StageAnimateType) { called = true; });
    EXPECT_FALSE(manager->loaded());
    // Without a stage the camera point is the zero vector, which a caller can tell from a real
    // point only by asking loaded().
    EXPECT_EQ(manager->cameraPos(), engine::Vec3(0));
    EXPECT_EQ(manager->btnPlaneta(), nullptr);
    EXPECT_EQ(manager->btnSetting(), nullptr);
    EXPECT_EQ(manager->btnTutorial(), nullptr);
    EXPECT_EQ(manager->labelSetting(), nullptr);
    EXPECT_EQ(manager->labelTutorial(), nullptr);
    EXPECT_EQ(manager->labelResetCamera(), nullptr);
    EXPECT_EQ(manager->stageMenu(), nullptr);
    // The early requests are dropped, not queued: once the stage arrives it is lit and outside
    // planetarium mode, and the drive has not called back.
    ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 5));
    EXPECT_FALSE(called);
    EXPECT_TRUE(manager->stage()->lightState()) << "a new stage starts lit";
    EXPECT_FALSE(manager->stage()->planetaMode());
}

}  // namespace
