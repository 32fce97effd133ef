// From the menu to the player with the real binary against the reference server and its demo
// content: the gaze presses a thumbnail, the movie is downloaded (or the branching movie's
// archive unpacked), the car drives off and the player scene opens with the movie in the store;
// a movie the server does not have comes back to the menu with the network error shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/menu_run.h"
#include "engine/core/files.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// On the first page, by the list's order: City Lights, Mountain Pass, the branching
// "Crossroads", Coastal Highway, Night Race, Roller Coaster.
std::string Thumbnail(int index) {
    return std::string(e2e::MOVIE_LIST) + "/menu_panels/VRMoviePanel[" + std::to_string(index) +
           "]/Thumbnail";
}

std::string ToTheMenu() {
    return "wait-scene MovieMenu 60\n"
           "wait-log \"movie list shown\" 60\n"
           "list-buttons\n";
}

class LaunchJourney : public e2e::MenuRun {
  protected:
    std::string Store() const { return e2e::ReadFile(dir / "data/movie_files.json"); }
    std::string Movies() const { return dir / "cache/movie"; }
};

TEST_F(LaunchJourney, APlainMovieIsDownloadedPlayedToItsEndAndTheMenuComesBack) {
    StartServer();
    auto run = RunHeadless(ToTheMenu() + "gaze-at " + Thumbnail(0) +
                               "\n"
                               "wait-log \"PressMovie City Lights\" 10\n"
                               "wait-scene MoviePlayer 120\n"
                               "wait-scene MovieMenu 240\n"
                               "wait-log \"movie list shown\" 60\n"
                               "quit\n",
                           420);
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("ChangeScene MoviePlayer City Lights"));
    EXPECT_THAT(Store(), HasSubstr("\"city_lights.mp4\""));
    ASSERT_TRUE(std::filesystem::exists(Movies() + "/city_lights.mp4"));
    EXPECT_EQ(std::filesystem::file_size(Movies() + "/city_lights.mp4"),
              std::filesystem::file_size(ContentDir() + "/movie/city_lights.mp4"));
    // Back from the movie through the return entry: the stage again, then the list.
    const size_t back = log.find("ChangeScene MoviePlayer");
    EXPECT_THAT(log.substr(back), HasSubstr("Stage Loaded"));
}

TEST_F(LaunchJourney, ABranchingMovieIsUnpackedAndOpensThePlayer) {
    StartServer();
    auto run = RunHeadless(ToTheMenu() + "gaze-at " + Thumbnail(2) +
                               "\n"
                               "wait-log \"PressMovie Crossroads\" 10\n"
                               "wait-scene MoviePlayer 180\n"
                               "quit\n",
                           300);
    ASSERT_EQ(run.status, 0) << run.err << Log();
    EXPECT_THAT(Log(), HasSubstr("ChangeScene MoviePlayer Crossroads"));
    EXPECT_TRUE(std::filesystem::exists(Movies() + "/crossroads/manifest.json"));
    EXPECT_FALSE(std::filesystem::exists(Movies() + "/crossroads.zip"))
        << "the archive goes once unpacked";
    EXPECT_THAT(Store(), HasSubstr("\"crossroads\""));
    EXPECT_THAT(Store(), HasSubstr("\"is_custom_movie\": true"));
}

TEST_F(LaunchJourney, AMovieTheServerDoesNotHaveComesBackToTheMenuWithTheError) {
    std::filesystem::remove(ContentDir() + "/movie/city_lights.mp4");
    StartServer();
    auto run = RunHeadless(ToTheMenu() + "gaze-at " + Thumbnail(0) +
                           "\n"
                           "wait-log \"failed download movie\" 30\n"
                           // The message box fades in over 0.25 s of the frame clock.
                           "wait 0.5\n"
                           "list-buttons\n"
                           "touch-button AppMain/Canvas/Dialog/OK\n"
                           "wait-log \"movie list shown\" 60\n"
                           "expect-scene MovieMenu\n"
                           "quit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("HTTP error 404"));
    // The message box was up: its button was listed and pressed.
    EXPECT_THAT(log, HasSubstr("button AppMain/Canvas/Dialog/OK"));
    EXPECT_THAT(log, Not(HasSubstr("ChangeScene MoviePlayer")));
    EXPECT_FALSE(std::filesystem::exists(Movies() + "/city_lights.mp4"));
    EXPECT_THAT(Store(), Not(HasSubstr("city_lights")));
}

}  // namespace
