// The player scene on real movie files: playback to the end and back to the menu, the pause
// menu after a video-menu request, play again, home, the faults of a leaving player, and a
// missing file.
#include "engine/core/files.h"
#include "player_fixture.h"
#include "support/media_fixtures.h"

namespace playertest {
namespace {

using engine::Color;

TEST_F(PlayerTest, APlainMovieEndsBlackFadesOutAndReturnsToTheMenu) {
    StartPlain("end.mp4", 6);  // 0.3 s at 20 pictures a second
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(rig->movieControl());
    EXPECT_FALSE(rig->cursorEnabled());
    EXPECT_EQ(rig->centerCamera->backgroundColor, Color(0, 0, 0, 1));
    ASSERT_TRUE(StepUntil([&] { return player->stoped(); }, 5));
    EXPECT_EQ(ScreenColor(), Color(0, 0, 0, 1));
    // The view fades to black over 0.5 s, then the menu scene opens, told it is back from a movie.
    Frames(15);
    EXPECT_NEAR(rig->filterColor().a, 0.5f, 0.05f);
    ASSERT_TRUE(StepUntil([&] { return MenuCalls() == 1; }, 2));
    EXPECT_EQ(rig->filterColor().a, 1.0f);
    EXPECT_EQ(rig->centerCamera->backgroundColor, Color(1, 1, 1, 1));
    EXPECT_EQ(Scene::SceneManager::currentName(), "MovieMenu");
}

TEST_F(PlayerTest, TheFirstPictureLiftsTheFilter) {
    rig->setFilterColor(Color(0, 0, 0, 1));
    StartPlain("filter.mp4", 20);
    ASSERT_TRUE(StepUntil([&] { return player->progressSeconds() > 0; }, 2));
    EXPECT_EQ(rig->filterColor(), Color(0, 0, 0, 0));
}

TEST_F(PlayerTest, AVideoMenuRequestPausesIntoTheMenuAndPlayAgainResumes) {
    StartPlain("pause.mp4", 100);
    Frames(10);
    const float before = player->progressSeconds();
    Shake();
    EXPECT_TRUE(player->showMenu());
    EXPECT_TRUE(Visible("LabelPause"));
    // The screen dims to 25 % grey in 0.25 s; the mark grows to twice its size while it fades.
    Frames(15);
    EXPECT_EQ(ScreenColor(), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(player->progressSeconds(), before);
    Shake();  // a second request while the overlay is up does nothing
    ASSERT_TRUE(StepUntil([&] { return Visible("BtnPlay"); }, 2));
    EXPECT_FALSE(Visible("LabelPause"));
    EXPECT_NEAR(Find("LabelPause")->transform().localScale().x, 2 * 0.5f / 0.5f, 0.01f);
    EXPECT_FALSE(rig->movieControl());
    ASSERT_TRUE(StepUntil([&] { return rig->cursorEnabled(); }, 1));
    EXPECT_EQ(Button("BtnPlay")->alpha(), 1.0f);

    Button("BtnPlay")->TargetPress();
    EXPECT_FALSE(player->showMenu());
    EXPECT_FALSE(rig->cursorEnabled());  // it was off before the pause
    EXPECT_TRUE(rig->movieControl());
    Frames(20);
    EXPECT_EQ(ScreenColor(), Color(1, 1, 1, 1));
    EXPECT_FALSE(Visible("BtnPlay"));
    EXPECT_GT(player->progressSeconds(), before);
}

TEST_F(PlayerTest, PlayAgainWhileThePauseMarkStillGrowsNeverBringsTheButtons) {
    StartPlain("early.mp4", 100);
    Frames(10);
    Shake();
    Frames(5);  // the mark takes 1 s to grow and fade; the buttons would follow it
    ASSERT_TRUE(Visible("LabelPause"));
    player->Resume();  // the key for play again
    EXPECT_FALSE(player->showMenu());
    EXPECT_TRUE(rig->movieControl());
    Frames(90);
    EXPECT_FALSE(Visible("LabelPause"));
    EXPECT_FALSE(Visible("BtnPlay"));
    EXPECT_FALSE(Visible("BtnHome"));
    EXPECT_FALSE(rig->cursorEnabled());
    EXPECT_TRUE(rig->movieControl());
    EXPECT_EQ(ScreenColor(), Color(1, 1, 1, 1));
}

TEST_F(PlayerTest, HomeLeavesOnceAndNothingPlaysAgain) {
    StartPlain("home.mp4", 100);
    Frames(5);
    Shake();
    ASSERT_TRUE(StepUntil([&] { return Visible("BtnHome"); }, 2));
    Button("BtnHome")->TargetPress();
    EXPECT_TRUE(player->leaving());
    // A resume and a shake while the view fades must neither restart the movie nor grey it.
    Resume();
    EXPECT_FALSE(player->mediaPlayer->isPlaying());
    EXPECT_FALSE(rig->movieControl());
    Button("BtnHome")->TargetPress();
    ASSERT_TRUE(StepUntil([&] { return MenuCalls() >= 1; }, 2));
    Frames(30);
    EXPECT_EQ(MenuCalls(), 1);
}

// Home and the end each fade to black over 0.5 s and then leave; whichever comes second, while
// the first one's fade runs, changes nothing: one departure, 0.5 s after the first.
TEST_F(PlayerTest, HomeOrTheEndDuringTheOtherOnesFadeLeavesOnce) {
    enum class First { End, Home };
    enum class Then { Home, End };
    struct Case {
        const char* what;
        First first;
        Then then;
    } cases[] = {
        {"the end, then home", First::End, Then::Home},
        {"home, then home again", First::Home, Then::Home},
        {"home, then the end", First::Home, Then::End},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = MenuCalls();
        StartPlain(std::string("mid-fade-") + (c.then == Then::End ? "end" : "home") + ".mp4", 6);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(StepUntil([&] { return player->progressSeconds() > 0; }, 2));
        double firstAt = 0;
        if (c.first == First::End) {
            ASSERT_TRUE(StepUntil([&] { return player->stoped(); }, 5));
        } else {
            Button("BtnHome")->TargetPress();  // as the pause menu's home does
        }
        firstAt = world->time();
        ASSERT_TRUE(player->leaving());
        Frames(10);  // a sixth of a second into the fade
        if (c.then == Then::Home) {
            Button("BtnHome")->TargetPress();
        } else {
            // The movie runs on to its end (0.3 s) while the view fades.
            player->mediaPlayer->Play();
            ASSERT_TRUE(StepUntil([&] { return !player->mediaPlayer->isPlaying(); }, 0.3));
            EXPECT_FALSE(player->stoped()) << "the end of a movie that is being left is no end";
        }
        ASSERT_TRUE(StepUntil([&] { return MenuCalls() == before + 1; }, 2));
        EXPECT_GE(world->time() - firstAt, 0.5 - 1e-6);
        EXPECT_LT(world->time() - firstAt, 0.5 + 1.5 / 60);
        Frames(90);
        EXPECT_EQ(MenuCalls(), before + 1);
    }
}

TEST_F(PlayerTest, AResumeDuringTheEndFadeDoesNotPlayTheMovieAgain) {
    StartPlain("again.mp4", 6);
    ASSERT_TRUE(StepUntil([&] { return player->stoped(); }, 5));
    Resume();
    Frames(2);
    EXPECT_FALSE(player->mediaPlayer->isPlaying());
    Shake();
    EXPECT_FALSE(player->showMenu());
    ASSERT_TRUE(StepUntil([&] { return MenuCalls() >= 1; }, 2));
    Frames(60);
    EXPECT_EQ(MenuCalls(), 1);
}

TEST_F(PlayerTest, ResumingWhilePlayingRestartsPlaybackButNotUnderTheMenu) {
    StartPlain("resume.mp4", 100);
    Frames(5);
    player->mediaPlayer->Pause();
    Resume();
    EXPECT_TRUE(player->mediaPlayer->isPlaying());
    Shake();
    ASSERT_TRUE(StepUntil([&] { return Visible("BtnPlay"); }, 2));
    Resume();
    EXPECT_FALSE(player->mediaPlayer->isPlaying());
}

TEST_F(PlayerTest, PauseCancelIgnoresTheVideoMenu) {
    StartPlain("cancel.mp4", 100);
    player->setPauseCancel(true);
    Shake();
    EXPECT_FALSE(player->showMenu());
    player->setPauseCancel(false);
    Shake();
    EXPECT_TRUE(player->showMenu());
}

TEST_F(PlayerTest, AMovieThatCannotGoOnEndsBlackFadesOutAndReturnsToTheMenu) {
    // A file that breaks off half way (its index is at the front, so it opens and plays).
    WriteMovie(MovieFolder() + "/whole.mp4", 40);
    ASSERT_TRUE(sctest::CutFile(MovieFolder() + "/whole.mp4", MovieFolder() + "/cut.mp4", 0.5));
    ASSERT_TRUE(engine::files::WriteText(MovieFolder() + "/text.mp4", "stored").ok());
    struct Case {
        const char* file;
        bool showsPictures;
    };
    const Case cases[] = {{"nothere.mp4", false}, {"text.mp4", false}, {"cut.mp4", true}};
    int menuCalls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        log.Clear();
        rig->setFilterColor(Color(0, 0, 0, 1));
        Start(PlainEntry(c.file));
        ASSERT_NE(player, nullptr);
        bool pictures = false;
        ASSERT_TRUE(StepUntil(
            [&] {
                pictures = pictures || player->progressSeconds() > 0;
                return player->stoped();
            },
            5))
            << "the movie never ends";
        EXPECT_EQ(pictures, c.showsPictures);
        EXPECT_TRUE(log.ContainsPart(std::string("MoviePlayer: ") + MovieFolder() + "/" + c.file +
                                     " cannot be played on: "));
        EXPECT_EQ(ScreenColor(), Color(0, 0, 0, 1)) << "never a white sphere";
        EXPECT_TRUE(player->leaving());
        // The view fades to black over 0.5 s, then the menu opens, told it is back from a movie.
        ASSERT_TRUE(StepUntil([&] { return MenuCalls() == menuCalls + 1; }, 2));
        ++menuCalls;
        EXPECT_EQ(rig->filterColor(), Color(0, 0, 0, 1));
        EXPECT_EQ(Scene::SceneManager::currentName(), "MovieMenu");
    }
}

TEST_F(PlayerTest, WithoutARigNothingHappens) {
    app->cameraSet = nullptr;
    StartPlain("norig.mp4", 6);
    EXPECT_TRUE(log.Contains("cameraSet of AppMain is null"));
    Frames(30);
    EXPECT_FALSE(player->mediaPlayer->isPlaying());
}

}  // namespace
}  // namespace playertest
