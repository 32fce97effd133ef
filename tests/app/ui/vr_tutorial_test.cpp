// The VR tutorial in the real root: it fades in at once when started with the stage's buttons
// off, its gaze buttons switch by their colliders, a page comes up when its clip has started,
// and closing happens once: a restart of the player during the closing fade neither switches
// the buttons back on nor gives a second Result.
#include <gtest/gtest.h>

#include <string>

#include "app/templates/tutorial_templates.h"
#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/movie_surface.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tutorial_fixture.h"

namespace uitest {
namespace {

class VRTutorialTest : public TutorialTest {
  protected:
    // Builds the view from its template and counts its Results. The tutorial is not started here,
    // so a test can look at the idle state or clear the stage's record first.
    UI::VRTutorial* Build() {
        engine::GameObject* root = nullptr;
        {
            engine::World::AwakeBatch batch(*world);
            root = Scene::BuildVRTutorial(*world);
        }
        auto* view = root->GetComponent<UI::VRTutorial>();
        if (view)
            view->AddEventListener(Types::TutorialEvent::Result,
                                   [this](const auto&) { results.push_back(1); });
        return view;
    }
    // Asks both the button's own flag and the collider component, so a button whose flag and
    // collider disagree reads as off. The button's object must have a collider.
    static bool Collider(UI::VRButton* b) {
        return b->colliderEnabled() && b->gameObject().GetComponent<engine::Collider>()->enabled();
    }
    bool WaitButtons(UI::VRTutorial& view, double seconds = 5) {
        return StepUntil([&] { return view.buttonEnabled(); }, seconds);
    }
};

TEST_F(VRTutorialTest, StartingFadesInAtOnceWithTheStageButtonsOffAndTheGazeButtonsOnAtTheEnd) {
    UI::VRTutorial* view = Build();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->pagers().size(), 4u);
    // Four dots 0.075 apart and centred on 0: the first lies at (0 - 1.5) * 0.075 = -0.1125.
    const float xs[4] = {-0.1125f, -0.0375f, 0.0375f, 0.1125f};  // 0.075 apart
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(view->pagers()[i]->transform().localPosition().x, xs[i], 1e-5f) << i;
    auto* panel = view->gameObject().GetComponent<UI::VRPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rendererCount(), 7u)
        << "backing, three more dots, the first dot and two buttons";
    // The clip's surface is counted apart from the seven ordinary renderers.
    EXPECT_EQ(panel->videoRendererCount(), 1u);
    EXPECT_FALSE(Collider(view->skip.get()));
    EXPECT_FALSE(Collider(view->next.get()));
    EXPECT_TRUE(log.Contains("LoadMovie : 0"))
        << "the template hands over its player, which loads page 0";

    CountingStage* stage = Stage();
    // Clearing here leaves the vector with nothing but what StartTutorial switches, which must be
    // a single off.
    stage->switches.clear();
    view->StartTutorial();
    const double startedAt = world->time();
    EXPECT_TRUE(log.Contains("start tutorial"));
    EXPECT_EQ(stage->switches, std::vector<bool>{false});
    EXPECT_NE(view->text->text.find("to look around the 360-degree world"), std::string::npos);
    ASSERT_TRUE(WaitButtons(*view, 2));
    // The fade starts with StartTutorial itself and not with the clip's first picture, so the
    // buttons are due 0.5 s after the call.
    EXPECT_NEAR(world->time() - startedAt, 0.5, 2.0 / 60);
    EXPECT_NEAR(panel->alpha(), 1, 1e-4f);
    EXPECT_TRUE(Collider(view->skip.get()));
    EXPECT_TRUE(Collider(view->next.get()));
}

TEST_F(VRTutorialTest,
       NextShowsEachPageAndTheLastShowsOkOnSkipAndGazePressesDuringAChangeAreIgnored) {
    UI::VRTutorial* view = Build();
    ASSERT_NE(view, nullptr);
    view->StartTutorial();
    ASSERT_TRUE(WaitButtons(*view));
    for (int page = 1; page < 4; ++page) {
        // The collider must be off immediately after the press, before the world has stepped, so
        // that the gaze cannot find the button again during the change.
        view->next->TargetPress();
        EXPECT_FALSE(Collider(view->next.get()));
        // The rig presses whatever the collider says: the view itself must ignore these.
        view->next->TargetPress();
        view->skip->TargetPress();
        ASSERT_TRUE(WaitButtons(*view)) << page;
        // An accepted extra next would leave the view a page further on, and an accepted skip
        // would have closed it.
        EXPECT_EQ(view->current(), page);
        EXPECT_TRUE(log.Contains("NextPress FadeOut"));
        EXPECT_TRUE(log.Contains("NextPress FadeIn"));
        // Exactly one dot may carry the on picture after each change, which also shows that the
        // previous page's dot was switched back.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(UI::D3Utils::GetTexture(view->pagers()[static_cast<size_t>(i)].get()),
                      i == page ? view->onImage : view->offImage)
                << page << " " << i;
        }
    }
    EXPECT_EQ(UI::D3Utils::GetTexture(&view->skip->gameObject()), view->okImage);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(view->closing());
}

// Started normally brings a page up with its buttons on. Once the view is closing, the same event
// must change nothing.
TEST_F(VRTutorialTest, ARestartOfThePlayerDuringTheCloseGivesNoSecondResultAndNoButtons) {
    UI::VRTutorial* view = Build();
    ASSERT_NE(view, nullptr);
    view->StartTutorial();
    ASSERT_TRUE(WaitButtons(*view));
    // Three presses bring up page 3, the last one, so the next press after the loop closes the
    // view.
    for (int page = 1; page < 4; ++page) {
        view->next->TargetPress();
        ASSERT_TRUE(WaitButtons(*view));
    }
    CountingStage* stage = Stage();
    stage->switches.clear();
    view->next->TargetPress();
    ASSERT_TRUE(view->closing());
    // The player starts again while the view fades out (the clip reopened, the app resumed).
    engine::MediaPlayer* player = view->moviePlayer.get();
    ASSERT_NE(player, nullptr);
    player->OpenMedia("Tutorial/tutorial_gearvr_3.mp4", true);
    // The event is also handed to the view directly, so it surely arrives during the fade and does
    // not depend on how fast the player reopens the clip.
    view->OnVideoEvent(engine::MediaPlayerEvent::Started);
    EXPECT_FALSE(view->buttonEnabled());
    view->skip->TargetPress();
    view->next->TargetPress();
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }, 1));
    // Two more seconds cover any late reaction to the reopened clip before the single Result, the
    // colliders and the one stage switch are checked.
    StepTo(world->time() + 2);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(Collider(view->skip.get()));
    EXPECT_FALSE(Collider(view->next.get()));
    EXPECT_EQ(stage->switches, std::vector<bool>{true});
}

TEST_F(VRTutorialTest, ABrokenClipStillBringsThePageUp) {
    // Page 0's clip stays whole, so the view starts as usual and meets the broken file when next
    // asks for page 1.
    SpoilClip("tutorial_gearvr_1.mp4");
    UI::VRTutorial* view = Build();
    ASSERT_NE(view, nullptr);
    view->StartTutorial();
    ASSERT_TRUE(WaitButtons(*view));
    view->next->TargetPress();
    ASSERT_TRUE(WaitButtons(*view, 5));
    EXPECT_EQ(view->current(), 1);
    EXPECT_TRUE(log.ContainsPart("tutorial page 1 goes on without its clip"));
}

TEST_F(VRTutorialTest, WithoutAPlayerTheTutorialSaysSoAndNeverStarts) {
    engine::GameObject* root = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        root = Scene::BuildVRTutorial(*world);
        // The player is taken away before the batch ends, so the view has none from the moment it
        // wakes.
        root->GetComponent<UI::VRTutorial>()->moviePlayer.Reset();
    }
    auto* view = root->GetComponent<UI::VRTutorial>();
    view->StartTutorial();
    EXPECT_TRUE(log.Contains("not find Media Player instance"));
    // One second is twice the opening fade, so buttons that were going to come on would have done
    // so by now.
    StepTo(world->time() + 1);
    EXPECT_FALSE(view->buttonEnabled());
}

}  // namespace
}  // namespace uitest
