// The start-up loading views in frame time: the indicator's schedule, the earliest Complete at
// 3.5 s, the polls of the ready mark, the opening with its late background fade, and what the
// root and the start scene make of them (the first run reaches the wizard).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/app_main.h"
#include "app/core/prefab_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/loading_templates.h"
#include "app/ui/loading/first_loading.h"
#include "app/ui/loading/vr_first_loading.h"
#include "engine/core/templates.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/canvas.h"
#include "root_fixture.h"

namespace uitest {
namespace {

// Slack for the flat view test, which starts at an arbitrary t0: two of these past the nominal
// 4.25 s let the Finish event arrive before it is counted.
constexpr double kFrame = 1.0 / 60;

// The listeners store the world time of their event rather than a flag, so the size of a list
// shows how often the event fired and its entry shows when.
class LoadingTest : public RootTest {
  protected:
    // Templates must be registered before one can be instantiated by name. The result is null when
    // no object comes back, so callers assert on it first.
    UI::VRFirstLoading* MakeVR() {
        Services::RegisterAppTemplates();
        engine::GameObject* obj = Services::InstantiateTemplate(UI::kVrFirstLoadingTemplate);
        return obj ? obj->GetComponent<UI::VRFirstLoading>() : nullptr;
    }
    // Call this once per view: a second call would add a second pair of listeners, push each time
    // twice and break the size checks. The lambdas hold the fixture's this, so the fixture must
    // outlive the view's events.
    void Listen(UI::FirstLoadingBase& view) {
        view.AddEventListener(UI::EventType::Complete,
                              [this](const auto&) { complete.push_back(world->time()); });
        view.AddEventListener(UI::EventType::Finish,
                              [this](const auto&) { finish.push_back(world->time()); });
    }
    static float Float(engine::GameObject* obj, const char* name) {
        return obj->GetComponent<engine::Renderer>()->material()->GetFloat(name);
    }

    std::vector<double> complete, finish;
};

struct ReadyCase {
    const char* name;
    std::optional<double>
        readyAt;  // frame time at which the start scene sets the mark; none: before the start
    // The polls start at 3.5 s and repeat every 0.25 s, so this is the first poll after readyAt,
    // and not before 3.5. A mark at 10.1 s is seen at 3.5 + 27 * 0.25 = 10.25 s.
    double completeAt;
};

class LoadingTimeline : public LoadingTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(LoadingTimeline,
       CompleteComesAtTheFirstPollAfterTheMarkAndFinishThreeQuartersOfASecondLater) {
    const ReadyCase& c = GetParam();
    UI::VRFirstLoading* view = MakeVR();
    ASSERT_NE(view, nullptr);
    Listen(*view);
    if (!c.readyAt) view->setInitReady(true);
    // The times in the cases are absolute world times, so they hold only if loading starts at time
    // 0.
    ASSERT_EQ(world->time(), 0);
    view->StartLoading();
    view->StartLoading();  // a second start changes nothing
    // Runs 0.75 s beyond the expected Finish, so a repeated Complete or Finish in that span would
    // show up in the size checks below.
    while (world->time() < c.completeAt + 1.5) {
        world->Step();
        // The mark is set after the step, so a poll within that step has not seen it. The 1e-9
        // absorbs rounding in the summed frame times; without it the mark could come a frame late.
        // Later frames set it again, which must change nothing.
        if (c.readyAt && world->time() + 1e-9 >= *c.readyAt) view->setInitReady(true);
    }
    ASSERT_EQ(complete.size(), 1u) << c.name;
    ASSERT_EQ(finish.size(), 1u) << c.name;
    // The narrow tolerance works because the expected times fall on whole 60 Hz frames: 3.5 s is
    // frame 210, 3.75 s is 225 and 10.25 s is 615.
    EXPECT_NEAR(complete[0], c.completeAt, 1e-6) << c.name;
    EXPECT_NEAR(finish[0], c.completeAt + 0.75, 1e-6) << c.name;
    EXPECT_TRUE(log.Contains("CompleteOpen"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingTimeline,
                         ::testing::Values(ReadyCase{"ready before the start", std::nullopt, 3.5},
                                           ReadyCase{"ready during the progress", 2.0, 3.5},
                                           ReadyCase{"ready just after the first poll", 3.6, 3.75},
                                           ReadyCase{"ready at ten seconds", 10.1, 10.25}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LoadingTest, TheRingIsShownOnlyFromItsFadeInToTheEndOfItsFadeOut) {
    UI::VRFirstLoading* view = MakeVR();
    ASSERT_NE(view, nullptr);
    engine::GameObject* ring = view->progCircle.get();
    engine::GameObject* background = view->background.get();
    view->setInitReady(true);
    view->StartLoading();
    EXPECT_FALSE(ring->activeSelf()) << "taken and put away at the start";
    ASSERT_NE(view->progCircleRenderer(), nullptr);

    struct Sample {
        double t;
        bool active;
        float alpha, progress;
    };
    // Indicator in from 1.5 s (0.2 s), progress 1.5 -> 2.5 s, indicator out 2.5 -> 2.7 s.
    const std::vector<Sample> samples = {
        {1.0, false, 0, 0},   {1.6, true, 0.5f, 0.1f}, {1.7, true, 1, 0.2f},
        {2.0, true, 1, 0.5f}, {2.6, true, 0.5f, 1},    {2.8, false, 0, 1},
    };
    // At 1.6 s the fade-in is 0.1 / 0.2 = half done and the progress is 0.1 / 1 = 0.1. At 2.6 s
    // the fade-out is half done while the progress stays at 1.
    for (const Sample& s : samples) {
        StepTo(s.t);
        EXPECT_EQ(ring->activeSelf(), s.active) << "at " << s.t;
        EXPECT_NEAR(view->progAlpha(), s.alpha, 1e-4) << "at " << s.t;
        EXPECT_NEAR(view->progress(), s.progress, 1e-4) << "at " << s.t;
        // The view keeps its alpha and progress while the ring is inactive, but the material is
        // compared only while the ring is shown.
        if (s.active) {
            EXPECT_NEAR(Float(ring, "_Alpha"), s.alpha, 1e-4) << "at " << s.t;
            EXPECT_NEAR(Float(ring, "_Progress"), s.progress, 1e-4) << "at " << s.t;
        }
        EXPECT_FLOAT_EQ(Float(background, "_Alpha"), 1) << "at " << s.t;
    }

    // The opening, from 3.5 s: the view rises 7 units; the background stays opaque for 80 %.
    StepTo(3.5 + 0.3);
    // The opening lasts 0.75 s and moves linearly: 0.3 / 0.75 = 0.4 of the 7 units, so 2.8.
    EXPECT_NEAR(view->transform().localPosition().y, 7 * 0.4f, 1e-3);
    EXPECT_FLOAT_EQ(Float(background, "_Alpha"), 1);
    StepTo(3.5 + 0.6);
    EXPECT_FLOAT_EQ(Float(background, "_Alpha"), 1) << "still opaque at exactly 80 %";
    StepTo(3.5 + 0.7);  // v = 14/15 of the way: a third of the fade left
    // The fade takes the last fifth of the opening. At 14/15 of the way 1/15 remains, and (1/15) /
    // (1/5) = 1/3.
    EXPECT_NEAR(Float(background, "_Alpha"), 1.0f / 3, 1e-3);
    StepTo(3.5 + 0.75);
    EXPECT_NEAR(Float(background, "_Alpha"), 0, 1e-5);
    EXPECT_NEAR(view->transform().localPosition().y, 7, 1e-4);
}

TEST_F(LoadingTest, TheFlatViewFillsItsBarAndLeavesTheCanvasFittingTheWholeLayout) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(app->canvas);
    auto* scaler = app->canvas->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    // Start from the other mode, so that finding Expand at the end proves the view made the
    // switch.
    scaler->screenMatchMode = engine::ScreenMatchMode::Shrink;

    engine::GameObject* obj = Services::InstantiateTemplate(UI::kFirstLoadingTemplate);
    ASSERT_NE(obj, nullptr);
    obj->transform().SetParent(&app->canvas->transform(), false);
    auto* view = obj->GetComponent<UI::FirstLoading>();
    Listen(*view);
    view->setInitReady(true);
    // Starting the root may already have used up frames, so the schedule is measured from here and
    // not from 0.
    const double t0 = world->time();
    view->StartLoading();
    StepTo(t0 + 2.0);
    // The bar fills between 1.5 s and 2.5 s after the start, so 2.0 s is the halfway point.
    EXPECT_NEAR(view->loader->fillAmount(), 0.5f, 1e-3);
    EXPECT_EQ(view->loader->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(view->loaderBase->color, view->loader->color) << "the backing takes the bar's colour";
    StepTo(t0 + 3.5 + 0.3);
    // The same 0.4 of the opening as in the VR view, here over 1080 canvas units: 432.
    EXPECT_NEAR(obj->transform().localPosition().y, 1080 * 0.4f, 0.5f);
    EXPECT_EQ(view->splashImage->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::Shrink)
        << "switched only at the end";
    StepTo(t0 + 4.25 + 2 * kFrame);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(scaler->uiScaleMode, engine::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::Expand);
    EXPECT_NEAR(view->splashImage->color.a, 0, 1e-5);
}

TEST_F(LoadingTest, TheRootCarriesTheViewAndTheFirstRunMovesOnIntoTheWizard) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(app->firstLoading);
    auto* view = app->firstLoading->GetComponent<UI::VRFirstLoading>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->started());
    // The root has already started the view, so the listeners join late, but still well before the
    // earliest Complete at 3.5 s.
    Listen(*view);
    bool readyAtFinish = false;
    // Reads the mark inside the event, because the view is destroyed soon after and the pointer
    // must not be used once the next step has run.
    view->AddEventListener(UI::EventType::Finish,
                           [&](const auto&) { readyAtFinish = view->initReady(); });
    ASSERT_TRUE(StepUntil([&] { return !finish.empty(); }, 10));
    EXPECT_EQ(complete.size(), 1u);
    EXPECT_TRUE(readyAtFinish) << "the start scene set the mark once the stage was in place";
    world->Step();
    EXPECT_FALSE(app->firstLoading) << "the root destroys the view when it has finished";
    ASSERT_TRUE(
        StepUntil([] { return Scene::SceneManager::currentName() == "SettingWizard"; }, 10));
    EXPECT_FALSE(log.Contains("first loading is null"));
}

}  // namespace
}  // namespace uitest
