// Branching movies: the choice at the section's time, a gaze press and the switch 2 s later,
// the end of a section without a press picked by where the viewer looks, pause over an offered
// choice, a section that ends while the choice slides in, and choices that lead nowhere.
#include <filesystem>
#include <fstream>

#include "app/camera/smartphone_vr.h"
#include "app/player/tallowby2018.h"
#include "platform/vr/vr_layer.h"
#include "player_fixture.h"

namespace playertest {
namespace {

using Scene::CustomMovie::Tallowby2018;

class BranchingTest : public PlayerTest {
  protected:
    // Section 0 offers the choice at `seconds` and lasts `firstPictures` pictures at 20 a second;
    // sections 1 and 2 are endings of 0.3 s.
    void StartBranching(float seconds, int firstPictures, const std::string& next = "[1, 2]") {
        const std::string dir = MovieFolder() + "/branch";
        WriteMovie(dir + "/s0.mp4", firstPictures);
        WriteMovie(dir + "/s1.mp4", 6, 20, 96, 48);
        WriteMovie(dir + "/s2.mp4", 6, 20, 128, 64);
        std::ofstream(dir + "/manifest.json")
            << R"({"type": "tallowby2018", "sections": [)"
            << R"({"seconds": )" << seconds << R"(, "movie": "s0.mp4", "nextIndex": )" << next
            << "},"
            << R"({"seconds": 0, "movie": "s1.mp4"},)"
            << R"({"seconds": 0, "movie": "s2.mp4"}]})";
        Start(CustomEntry("branch.zip"));
        choice = player ? dynamic_cast<Tallowby2018*>(player->customMovie()) : nullptr;
        ASSERT_NE(choice, nullptr);
    }
    // The section on show, by its picture width (s0 64, s1 96, s2 128).
    int SectionOnShow() const {
        auto& p = player->mediaPlayer->picture();
        if (!p) return -1;
        return p->width == 64 ? 0 : p->width == 96 ? 1 : p->width == 128 ? 2 : -1;
    }
    bool Collider(const std::string& name) const {
        auto* c = Find(name)->GetComponent<engine::Collider>();
        return c && c->enabled();
    }
    float Alpha(const std::string& name) const {
        return Find(name)->GetComponent<engine::SpriteRenderer>()->color.a;
    }
    Tallowby2018* choice = nullptr;
};

TEST_F(BranchingTest, TheChoiceAppearsAtItsTimeAndAPressSwitchesTwoSecondsLater) {
    StartBranching(0.5f, 100);
    ASSERT_TRUE(StepUntil([&] { return choice->choiceShown(); }, 3));
    EXPECT_GE(player->progressSeconds(), 0.5f);
    EXPECT_LT(player->progressSeconds(), 0.5f + 1.5f / 20);
    EXPECT_TRUE(Collider("LeftButton"));
    EXPECT_FALSE(Collider("RightButton"));  // the right one joins at the end of the slide
    // Both sections the choice leads to are opened ahead, for a switch without a gap.
    EXPECT_TRUE(player->mediaPlayer->preloaded(MovieFolder() + "/branch/s1.mp4"));
    EXPECT_TRUE(player->mediaPlayer->preloaded(MovieFolder() + "/branch/s2.mp4"));
    Frames(31);  // the 0.5 s slide
    EXPECT_TRUE(Collider("RightButton"));
    EXPECT_EQ(Alpha("LeftButton"), 1.0f);
    EXPECT_TRUE(rig->cursorEnabled());

    Button("LeftButton")->TargetPress();
    const double pressedAt = world->time();
    EXPECT_TRUE(choice->choiceTaken());
    EXPECT_TRUE(player->pauseCancel());
    EXPECT_FALSE(Collider("LeftButton"));
    const float rightX = Find("RightButton")->transform().localPosition().x;
    // The other picture slides 1 unit outward while it fades in 0.5 s, then goes.
    Frames(15);
    EXPECT_NEAR(Alpha("RightButton"), 0.875f, 0.05f);  // ease-in cubic: 1 - 0.5^3 half-way
    ASSERT_TRUE(StepUntil(
        [&] { return !Find("RightButton")->GetComponent<engine::SpriteRenderer>()->enabled(); },
        0.6));
    EXPECT_NEAR(Find("RightButton")->transform().localPosition().x, rightX + 1, 0.01f);
    Shake();  // between the press and the switch the video menu stays away
    EXPECT_FALSE(player->showMenu());
    EXPECT_EQ(SectionOnShow(), 0);
    ASSERT_TRUE(StepUntil([&] { return choice->currentSection() == 1; }, 3));
    // The switch comes on the first frame 2 s after the press, not earlier, not a frame later.
    EXPECT_GE(world->time() - pressedAt, 2.0 - 1e-6);
    EXPECT_LT(world->time() - pressedAt, 2.0 + 1.0 / 60);
    EXPECT_FALSE(player->pauseCancel());
    Frames(1);  // the next section's first picture is on show one frame after the switch
    EXPECT_EQ(SectionOnShow(), 1);
    EXPECT_EQ(rig->filterColor().a, 0.0f);  // lifted by the new section's first picture
    ASSERT_TRUE(StepUntil([&] { return MenuCalls() == 1; }, 5));
}

TEST_F(BranchingTest, WithoutAPressTheEndOfTheSectionFollowsTheGaze) {
    struct Case {
        float yaw;
        int section;
    };
    for (const Case c : {Case{-30, 1}, Case{0, 1}, Case{30, 2}}) {
        SCOPED_TRACE(c.yaw);
        auto* phone = dynamic_cast<CameraSet::SmartphoneVR*>(rig);
        ASSERT_NE(phone, nullptr);
        phone->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::SingleLensVR);
        platform::HeadPose::SetYawPitch(c.yaw, 0);
        StartBranching(0.2f, 10);
        ASSERT_TRUE(StepUntil([&] { return SectionOnShow() == c.section; }, 4));
        EXPECT_EQ(choice->currentSection(), c.section);
        platform::HeadPose::SetYawPitch(0, 0);
    }
}

TEST_F(BranchingTest, PausingDimsAnOfferedChoiceAndMakesItUnpressable) {
    StartBranching(0.3f, 100);
    ASSERT_TRUE(StepUntil([&] { return choice->choiceShown(); }, 3));
    Frames(31);
    Shake();
    EXPECT_NEAR(Alpha("LeftButton"), 0.3f, 1e-4);
    EXPECT_FALSE(Collider("LeftButton"));
    Button("LeftButton")->TargetPress();  // a press that slipped through counts for nothing
    EXPECT_FALSE(choice->choiceTaken());
    ASSERT_TRUE(StepUntil([&] { return Visible("BtnPlay") && rig->cursorEnabled(); }, 2));
    Button("BtnPlay")->TargetPress();
    EXPECT_EQ(Alpha("LeftButton"), 1.0f);
    EXPECT_TRUE(Collider("LeftButton"));
    EXPECT_TRUE(Collider("RightButton"));
}

TEST_F(BranchingTest, ASectionThatEndsDuringTheSlideLeavesNoLiveChoice) {
    // The choice comes at 0.3 s of a 0.4 s section: the section ends mid-slide.
    StartBranching(0.3f, 8);
    ASSERT_TRUE(StepUntil([&] { return choice->choiceShown(); }, 3));
    ASSERT_TRUE(StepUntil([&] { return choice->currentSection() != 0; }, 2));
    Frames(40);  // past where the slide would have ended
    EXPECT_FALSE(Collider("LeftButton"));
    EXPECT_FALSE(Collider("RightButton"));
    const int section = choice->currentSection();
    Button("RightButton")->TargetPress();
    EXPECT_FALSE(choice->choiceTaken());
    EXPECT_EQ(choice->currentSection(), section);
}

TEST_F(BranchingTest, ChoicesThatDoNotNameTwoSectionsEndTheMovie) {
    // Three sections: 3 is the first index past them.
    for (const char* next : {"[1]", "[1, 9]", "[-1, 2]", "[1, 2, 0]", "[1, 3]", "[3, 2]"}) {
        SCOPED_TRACE(next);
        const int before = MenuCalls();
        StartBranching(0.1f, 6, next);
        ASSERT_TRUE(StepUntil([&] { return MenuCalls() == before + 1; }, 4));
        EXPECT_EQ(Scene::SceneManager::currentName(), "MovieMenu");
        EXPECT_TRUE(log.ContainsPart("nextIndex is not two sections"));
        log.Clear();
    }
}

// Section 0 is a section like any other: a choice may lead back to it, and it plays again.
TEST_F(BranchingTest, AChoiceMayLeadBackToTheFirstSection) {
    platform::HeadPose::SetYawPitch(0, 0);  // the gaze straight ahead picks nextIndex[0]
    StartBranching(0.1f, 6, "[0, 2]");
    ASSERT_TRUE(StepUntil([&] { return log.Count("MoviePlayer: section 0 s0.mp4") == 2; }, 4));
    EXPECT_FALSE(log.ContainsPart("nextIndex is not two sections"));
    EXPECT_EQ(choice->currentSection(), 0);
    EXPECT_EQ(MenuCalls(), 0);
}

TEST_F(BranchingTest, ASectionThatCannotBeDecodedEndsTheMovieAsItsEndDoes) {
    StartBranching(0.1f, 6);
    std::ofstream(MovieFolder() + "/branch/s1.mp4", std::ios::trunc) << "not a movie at all";
    std::ofstream(MovieFolder() + "/branch/s2.mp4", std::ios::trunc) << "not a movie at all";
    ASSERT_TRUE(StepUntil([&] { return choice->currentSection() != 0; }, 4));
    ASSERT_TRUE(StepUntil([&] { return player->stoped(); }, 2)) << "never left waiting on it";
    EXPECT_TRUE(log.ContainsPart("cannot be played on: "));
    EXPECT_EQ(ScreenColor(), engine::Color(0, 0, 0, 1));
    ASSERT_TRUE(StepUntil([&] { return MenuCalls() == 1; }, 2));
    EXPECT_EQ(rig->filterColor().a, 1.0f);
    EXPECT_EQ(Scene::SceneManager::currentName(), "MovieMenu");
}

TEST_F(BranchingTest, AManifestThatCannotBeLoadedPlaysNothingButHomeStillWorks) {
    std::filesystem::create_directories(MovieFolder() + "/broken");
    std::ofstream(MovieFolder() + "/broken/manifest.json") << "{ not json";
    Start(CustomEntry("broken.zip"));
    EXPECT_TRUE(log.Contains("manifest error"));
    Frames(5);
    EXPECT_EQ(player->mediaPlayer->picture(), nullptr);
    Shake();
    ASSERT_TRUE(StepUntil([&] { return Visible("BtnHome"); }, 2));
    Button("BtnHome")->TargetPress();
    ASSERT_TRUE(StepUntil([&] { return MenuCalls() == 1; }, 2));
}

}  // namespace
}  // namespace playertest
