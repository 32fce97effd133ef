// The touch tutorial in the real root with real clips: it sits on the scene's root under the
// canvas, stays invisible until page 0's first picture, fades in over 0.5 s with its buttons on
// at the end; next fades the page out (0.25 s) and in (0.25 s) with the buttons off meanwhile;
// the last page shows the OK picture, the lowered clip and the title; next or skip there closes
// it (0.5 s), switches the stage's buttons on and dispatches Result once, and the scene returns
// to the menu. A first clip that is missing, broken or silent no longer leaves it invisible.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/core/scenes/scene_manager.h"
#include "app/templates/tutorial_templates.h"
#include "app/ui/panels/panel.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/world.h"
#include "engine/ui2d/rect_transform.h"
#include "tutorial_fixture.h"

namespace uitest {
namespace {

// Tolerance for positions and for alphas that have settled; values read in the middle of a fade
// are given wider ones.
constexpr float kEps = 1e-4f;

TEST_F(TutorialTest, TheViewSitsOnTheSceneRootUnderTheCanvasWithFourDotsAndItsButtonsOff) {
    engine::GameObject* scene = OpenScene();
    ASSERT_NE(scene, nullptr);
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr) << "the view is on the scene's root object";
    ASSERT_TRUE(app->canvas);
    EXPECT_EQ(scene->transform().parent(), &app->canvas->transform());

    ASSERT_EQ(view->pagers().size(), 4u);
    const float xs[4] = {-60, -20, 20, 60};  // 40 apart, centred on 0
    for (size_t i = 0; i < 4; ++i) {
        engine::Image* dot = view->pagers()[i].get();
        ASSERT_NE(dot, nullptr);
        EXPECT_NEAR(dot->gameObject().transform().localPosition().x, xs[i], kEps) << i;
        // Page 0 is current on opening, so the first dot carries the on picture and the other
        // three the off picture.
        EXPECT_EQ(dot->sprite, i == 0 ? view->onImage : view->offImage) << i;
        EXPECT_EQ(dot->gameObject().transform().parent(),
                  view->pager->gameObject().transform().parent());
    }
    auto* panel = scene->GetComponent<UI::Panel>();
    ASSERT_NE(panel, nullptr);
    // The dots are looked up in the panel's own image list. A dot missing from it would keep its
    // alpha while the rest of the view fades.
    for (auto& dot : view->pagers()) {
        bool collected = false;
        for (auto& img : panel->uiImages()) collected = collected || img.get() == dot.get();
        EXPECT_TRUE(collected) << "the dots fade with the view";
    }
    EXPECT_EQ(view->text->text,
              "Drag with the right mouse button held, or use the arrow keys, to look around the "
              "360-degree world.");
}

TEST_F(TutorialTest, ItStaysInvisibleUntilTheFirstPictureThenFadesInOverHalfASecond) {
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    auto* panel = view->gameObject().GetComponent<UI::Panel>();
    EXPECT_FALSE(view->buttonEnabled());
    EXPECT_FALSE(view->skip->enabled());
    EXPECT_FALSE(view->next->enabled());
    // Until the clip's picture is there, nothing shows.
    ASSERT_TRUE(StepUntil([&] { return view->movieView->enabled(); }, 3));
    // The fade is timed from the picture's appearance and not from OpenScene, because the time the
    // player needs to decode the first frame varies.
    const double shownAt = world->time();
    // At 60 steps a second one step of a 0.5 s fade adds about 0.033, so the limit of 0.1 leaves
    // room for a fade that has just begun.
    EXPECT_LT(panel->alpha(), 0.1f);
    ASSERT_TRUE(WaitShown(*view));
    // StepUntil notices both ends of the fade at step boundaries, hence a tolerance of two steps.
    EXPECT_NEAR(world->time() - shownAt, 0.5, 2.0 / 60);
    EXPECT_TRUE(view->skip->enabled());
    EXPECT_TRUE(view->next->enabled());
    EXPECT_FALSE(view->lastTitle->enabled());
}

// What each page shows once next has brought it up.
struct PageCase {
    int page;
    const char* caption;
    bool okPicture;  // skip shows the OK picture
    float movieY;    // the clip's local y
    bool title;
};

// GoogleTest finds this overload by argument type and uses it to name the parameter in failure
// messages, where it would otherwise dump the struct's bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << "page " << c.page;
}

class TutorialPages : public TutorialTest, public ::testing::WithParamInterface<PageCase> {};

// Walks to the wanted page with real presses and then checks the whole look of the page at rest.
// Page 0 needs no press, so its case covers the view as it first appears.
TEST_P(TutorialPages, NextBringsUpThePageWithItsDotCaptionAndLastPageLook) {
    const PageCase& c = GetParam();
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitShown(*view));
    for (int i = 0; i < c.page; ++i) {
        ASSERT_TRUE(Press(view->next.get()));
        // The next press has to wait for the buttons, because one made while the page is changing
        // is ignored and the walk would end a page short.
        ASSERT_TRUE(StepUntil([&] { return view->buttonEnabled(); }, 5)) << "page " << i + 1;
    }
    EXPECT_EQ(view->current(), c.page);
    EXPECT_EQ(view->text->text, c.caption);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->pagers()[static_cast<size_t>(i)]->sprite,
                  i == c.page ? view->onImage : view->offImage)
            << i;
    // Comparing the two truth values tests both directions: page 3 must show the OK picture on
    // skip, and pages 0 to 2 must not.
    EXPECT_EQ(view->skip->image()->sprite == view->okImage, c.okPicture);
    EXPECT_NEAR(view->movieView->gameObject().transform().localPosition().y, c.movieY, kEps);
    EXPECT_EQ(view->lastTitle->enabled(), c.title);
    // The page change fades the clip and the caption out and in again; both have to be fully
    // opaque once the buttons are back.
    EXPECT_NEAR(view->movieView->color.a, 1, kEps);
    EXPECT_NEAR(view->text->color.a, 1, kEps);
    EXPECT_TRUE(results.empty());
}

// Pages 0 to 2 share one look and differ in caption and dot; page 3 alone has the OK picture, the
// clip at y -60 and the title.
INSTANTIATE_TEST_SUITE_P(
    FourPages, TutorialPages,
    ::testing::Values(
        PageCase{0,
                 "Drag with the right mouse button held, or use the arrow keys, to look around the "
                 "360-degree world.",
                 false, 0, false},
        PageCase{1,
                 "To select, turn the view until the cursor in its centre rests on a button, and "
                 "keep it there until it fills.",
                 false, 0, false},
        PageCase{
            2, "Rest the cursor on a thumbnail in the movie list to download and play that movie.",
            false, 0, false},
        PageCase{3, "While a movie is playing, press S to bring up the pause menu.", true, -60,
                 true}),
    [](const auto& info) { return "Page" + std::to_string(info.param.page); });

// The last page's title fades in over 1 s, linearly, from the moment the page comes up.
TEST_F(TutorialTest, TheLastPagesTitleFadesInOverOneSecond) {
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitShown(*view));
    // Two presses lead to page 2. The third is made separately, because its wait must end when the
    // title appears and not when the buttons come back.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Press(view->next.get()));
        ASSERT_TRUE(StepUntil([&] { return view->buttonEnabled(); }, 5)) << "page " << i + 1;
    }
    ASSERT_TRUE(Press(view->next.get()));
    ASSERT_TRUE(StepUntil([&] { return view->lastTitle->enabled(); }, 5));
    const double shownAt = world->time();
    EXPECT_LT(view->lastTitle->color.a, 0.05f);
    // The tolerance of 0.02 is just over one step of a 1 s fade at 60 steps a second, which is
    // about 0.017.
    StepTo(shownAt + 0.5);
    EXPECT_NEAR(view->lastTitle->color.a, 0.5f, 0.02f);
    // The second sample tells a linear fade from an eased one. A smoothstep curve also passes 0.5
    // halfway, but at 0.9 it would already read 0.9 * 0.9 * (3 - 1.8) = 0.972.
    StepTo(shownAt + 0.9);
    EXPECT_NEAR(view->lastTitle->color.a, 0.9f, 0.02f);
    // One step beyond the full second, so that rounding in the step times cannot leave the fade
    // short of its end.
    StepTo(shownAt + 1.0 + 1.0 / 60);
    EXPECT_NEAR(view->lastTitle->color.a, 1.0f, kEps);
}

TEST_F(TutorialTest, APageChangeFadesOutInAQuarterSecondAndTakesNoPressesUntilTheNextPageIsIn) {
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitShown(*view));
    ASSERT_TRUE(Press(view->next.get()));
    const double pressedAt = world->time();
    EXPECT_FALSE(view->buttonEnabled());
    EXPECT_FALSE(view->next->enabled());
    // Half of the 0.25 s fade-out, so clip and caption should both be near alpha 0.5.
    StepTo(pressedAt + 0.125);
    EXPECT_NEAR(view->movieView->color.a, 0.5f, 0.05f) << "halfway through the fade-out";
    EXPECT_NEAR(view->text->color.a, 0.5f, 0.05f);
    // Presses during the change: on the buttons, and straight at their handlers' way in.
    Press(view->next.get());
    Press(view->skip.get());
    view->next->Press();
    view->skip->Press();
    ASSERT_TRUE(StepUntil([&] { return view->current() == 1; }, 1));
    // current() moves on only after the old page has gone. The small allowance absorbs rounding in
    // the summed step times.
    EXPECT_GE(world->time() - pressedAt, 0.25 - 1e-6);
    ASSERT_TRUE(StepUntil([&] { return view->buttonEnabled(); }, 5));
    // Had a next been accepted during the change, the view would go on to page 2; an accepted skip
    // would have set closing() and led to a Result.
    EXPECT_EQ(view->current(), 1) << "the presses during the change did nothing";
    EXPECT_FALSE(view->closing());
    EXPECT_TRUE(results.empty());
    EXPECT_NEAR(view->movieView->color.a, 1, kEps);
}

// How the tutorial is left: the page it is on and the button pressed.
struct CloseCase {
    // Skip closes from whichever page is showing, while next closes on the last page alone, so
    // viaSkip and page together describe one way out.
    const char* name;
    int page;
    bool viaSkip;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialClose : public TutorialTest, public ::testing::WithParamInterface<CloseCase> {};

// Follows one close from the press to the movie menu: the state right after the press, the fade at
// its middle, the Result at its end, and then a quiet second in which nothing may repeat.
TEST_P(TutorialClose, ClosingFadesOutSwitchesTheStageButtonsOnAndDispatchesResultOnce) {
    const CloseCase& c = GetParam();
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitShown(*view));
    for (int i = 0; i < c.page; ++i) {
        ASSERT_TRUE(Press(view->next.get()));
        ASSERT_TRUE(StepUntil([&] { return view->buttonEnabled(); }, 5));
    }
    CountingStage* stage = Stage();
    ASSERT_NE(stage, nullptr);
    // Switches recorded before the close, while the root and the scene were starting, must not
    // count in the comparison below.
    stage->switches.clear();
    auto* panel = view->gameObject().GetComponent<UI::Panel>();
    ASSERT_TRUE(Press(c.viaSkip ? view->skip.get() : view->next.get()));
    const double closedAt = world->time();
    EXPECT_TRUE(view->closing());
    EXPECT_FALSE(view->buttonEnabled());
    EXPECT_EQ(view->current(), c.page) << "closing shows no further page";
    // These go straight to the buttons while the view is closing. If one got through, it would
    // show up as a second Result or a second stage switch.
    view->next->Press();
    view->skip->Press();
    StepTo(closedAt + 0.25);
    EXPECT_NEAR(panel->alpha(), 0.5f, 0.05f);
    // Halfway through the fade Result must still be outstanding, as it belongs to the end of the
    // fade and not to the press.
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }, 1));
    EXPECT_NEAR(world->time() - closedAt, 0.5, 2.0 / 60);
    // The vector holds one entry per SetAllEnabled call, so equality demands exactly one switch,
    // and that one to on.
    EXPECT_EQ(stage->switches, std::vector<bool>{true});
    ASSERT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "MovieMenu"; }, 2));
    // Another second of stepping gives a late duplicate Result the chance to appear before the
    // count is taken.
    StepTo(world->time() + 1);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(world->FindObject("TutorialSMP"), nullptr) << "the view went with its scene";
    EXPECT_TRUE(log.ContainsPart("StartReturnFromMenu False")) << "opened from the menu";
}

// There is no case for next on an earlier page, since there it turns the page instead of closing.
INSTANTIATE_TEST_SUITE_P(Ways, TutorialClose,
                         ::testing::Values(CloseCase{"SkipOnTheFirstPage", 0, true},
                                           CloseCase{"SkipOnTheSecondPage", 1, true},
                                           CloseCase{"NextOnTheLastPage", 3, false},
                                           CloseCase{"SkipOnTheLastPage", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A first clip the player cannot show.
struct BrokenClipCase {
    // Missing and Garbage are damage done to the file, while Silent leaves the file whole and
    // stops the player component instead.
    const char* name;
    enum { Missing, Garbage, Silent } kind;
};

void PrintTo(const BrokenClipCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialBrokenClip : public TutorialTest,
                           public ::testing::WithParamInterface<BrokenClipCase> {};

TEST_P(TutorialBrokenClip, TheViewFadesInAnywayWithItsButtonsOnAndTheTutorialCanBeLeft) {
    const BrokenClipCase& c = GetParam();
    // The file has to be changed before the scene opens, because page 0's clip is wanted as soon
    // as the tutorial starts.
    if (c.kind == BrokenClipCase::Missing) RemoveClip("tutorial_smp_0.mp4");
    if (c.kind == BrokenClipCase::Garbage) SpoilClip("tutorial_smp_0.mp4");
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    const double openedAt = world->time();
    // A player that never shows a picture (stuck decoder): the 3 s patience runs out.
    if (c.kind == BrokenClipCase::Silent) view->moviePlayer->setEnabled(false);
    ASSERT_TRUE(WaitShown(*view, 5));
    // A silent player reports nothing, so the view waits out its 3 s and then fades in for 0.5 s,
    // about 3.5 s in all and below the 3.6 limit. An error is reported, so little more than the
    // fade remains.
    if (c.kind == BrokenClipCase::Silent) {
        EXPECT_GE(world->time() - openedAt, 3.0 - 1e-6);
        EXPECT_LT(world->time() - openedAt, 3.6);
    } else {
        EXPECT_LT(world->time() - openedAt, 1.5) << "an error needs no waiting";
    }
    EXPECT_FALSE(view->movieView->enabled()) << "no picture to show";
    EXPECT_TRUE(log.ContainsPart("tutorial page 0 goes on without its clip"));
    // The player has to run again before next is pressed, or page 1 would get no picture either
    // and the check on movieView below would fail.
    if (c.kind == BrokenClipCase::Silent) view->moviePlayer->setEnabled(true);
    ASSERT_TRUE(Press(view->next.get()));
    // Waiting for the page number as well makes sure that the buttons are those of page 1 and not
    // still those of page 0.
    ASSERT_TRUE(StepUntil([&] { return view->buttonEnabled() && view->current() == 1; }, 5));
    EXPECT_TRUE(view->movieView->enabled()) << "page 1's clip is fine";
    ASSERT_TRUE(Press(view->skip.get()));
    ASSERT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "MovieMenu"; }, 3));
    EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TutorialBrokenClip,
                         ::testing::Values(BrokenClipCase{"Missing", BrokenClipCase::Missing},
                                           BrokenClipCase{"Undecodable", BrokenClipCase::Garbage},
                                           BrokenClipCase{"NoPictureIn3s", BrokenClipCase::Silent}),
                         [](const auto& info) { return std::string(info.param.name); });

// Page 1 plays normally first, so the clip view has held a picture by the time page 2's clip
// fails. It must then be switched off, or page 1's picture would stay under page 2's caption.
TEST_F(TutorialTest, ABrokenLaterClipStillLetsThePageComeUp) {
    SpoilClip("tutorial_smp_2.mp4");
    OpenScene();
    UI::Tutorial* view = TouchView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitShown(*view));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Press(view->next.get()));
        ASSERT_TRUE(StepUntil([&] { return view->buttonEnabled(); }, 5));
    }
    EXPECT_EQ(view->current(), 2);
    EXPECT_FALSE(view->movieView->enabled()) << "no stale picture of page 1";
    EXPECT_EQ(view->pagers()[2]->sprite, view->onImage);
}

TEST_F(TutorialTest, AOnePageTutorialClosesOnNextAndSkipKeepsItsOwnPicture) {
    engine::GameObject* root = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        root = Scene::BuildTouchTutorial(*world);
        auto* view = root->GetComponent<UI::Tutorial>();
        // The list is cut while the batch is still open, so the view wakes with a single page and
        // lays out one dot for it.
        view->movieList.resize(1);
    }
    auto* view = root->GetComponent<UI::Tutorial>();
    view->AddEventListener(Types::TutorialEvent::Result,
                           [this](const auto&) { results.push_back(1); });
    // Taken before the start, as the reference for both later checks. With one page, the first
    // page is also the last, and skip must still not change to the OK picture.
    auto skipPicture = view->skip->image()->sprite;
    view->StartTutorial();
    ASSERT_TRUE(WaitShown(*view));
    ASSERT_EQ(view->pagers().size(), 1u);
    // A single dot has nothing to be spaced from, so it sits at 0.
    EXPECT_NEAR(view->pagers()[0]->gameObject().transform().localPosition().x, 0, kEps);
    EXPECT_EQ(view->skip->image()->sprite, skipPicture);
    // Page 0 is the last page here, so next closes the view and there is no page change to wait
    // for.
    ASSERT_TRUE(Press(view->next.get()));
    EXPECT_TRUE(view->closing());
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }, 1));
    StepTo(world->time() + 1);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(view->skip->image()->sprite, skipPicture);
}

TEST_F(TutorialTest, WithoutAPlayerTheTutorialSaysSoAndNeverStarts) {
    engine::GameObject* root = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        root = Scene::BuildTouchTutorial(*world);
        root->GetComponent<UI::Tutorial>()->moviePlayer.Reset();
    }
    auto* view = root->GetComponent<UI::Tutorial>();
    view->StartTutorial();
    EXPECT_TRUE(log.Contains("not find Media Player instance"));
    // Four seconds is longer than the 3 s the view waits for a silent player, so that timeout must
    // not bring the buttons on either.
    StepTo(world->time() + 4);
    EXPECT_FALSE(view->buttonEnabled());
}

// A dot lies at (index - (count - 1) / 2) * margin. Index 1 of 4 with margin 40 gives (1 - 1.5) *
// 40 = -20, and index 3 of 4 with 0.075 gives 1.5 * 0.075 = 0.1125.
TEST(TutorialStepsTest, DotsAreCentredAndCaptionsWrapBetweenWords) {
    struct Case {
        int index, count;
        float margin, x;
    } cases[] = {
        {0, 1, 40, 0}, {0, 3, 40, -40}, {2, 3, 40, 40}, {1, 4, 40, -20}, {3, 4, 0.075f, 0.1125f}};
    for (const Case& c : cases)
        EXPECT_NEAR(UI::DotX(c.index, c.count, c.margin), c.x, 1e-5f) << c.index << "/" << c.count;
    // "look at a" has 9 characters and adding " button" would make 16, more than 12, so the line
    // breaks there. The space at the break is dropped.
    EXPECT_EQ(UI::WrapLines("look at a button to press it", 12), "look at a\nbutton to\npress it");
    EXPECT_EQ(UI::WrapLines("short", 12), "short");
    // Text without spaces is cut at the width itself. The width counts characters and not UTF-8
    // bytes: eight characters become lines of 3, 3 and 2, although each takes three bytes.
    EXPECT_EQ(UI::WrapLines("環顧四周探索世界", 3), "環顧四\n周探索\n世界");
}

}  // namespace
}  // namespace uitest
