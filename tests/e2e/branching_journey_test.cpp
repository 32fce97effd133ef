// The branching movie from the menu with the real binary, the reference server and the demo
// content: the gaze presses the thumbnail of "Crossroads", the player offers section 0's choice
// between section 1 (left picture) and section 2 (right picture), and either a dwell press on a
// picture or, without a press, the side the viewer looks at when the section ends decides which
// section plays next. Sections 1 and 2 are the last ones: their end brings the menu back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/menu_run.h"
#include "engine/core/files.h"
#include "platform/unzip/zipper.h"
#include "tools/zip_writer.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The branching movie is third on the menu's first page.
std::string Thumbnail() {
    return std::string(e2e::MOVIE_LIST) + "/menu_panels/VRMoviePanel[2]/Thumbnail";
}

const char* const kPictures[] = {"MoviePlayer/Tallowby2018/LeftButton",
                                 "MoviePlayer/Tallowby2018/RightButton"};
const char* const kSectionFiles[] = {"crossroads_0.mp4", "crossroads_1.mp4", "crossroads_2.mp4"};

// From the menu into the player with the branching movie.
std::string IntoThePlayer() {
    return "wait-scene MovieMenu 60\n"
           "wait-log \"movie list shown\" 60\n"
           "gaze-at " +
           Thumbnail() +
           "\n"
           "wait-log \"PressMovie Crossroads\" 10\n"
           "wait-scene MoviePlayer 180\n"
           "wait-log \"MoviePlayer: section 0 crossroads_0.mp4\" 30\n";
}

// The end of the chosen section: back on the menu with its list.
std::string BackToTheMenu(int section) {
    return "wait-log \"MoviePlayer: section " + std::to_string(section) + " " +
           kSectionFiles[section] +
           "\" 60\n"
           "wait-scene MovieMenu 120\n"
           "wait-log \"movie list shown\" 60\n"
           "quit\n";
}

std::string Offered() {
    return "wait-log \"Tallowby2018: section 0 offers section 1 on the left and section 2 on the "
           "right\" 60\n";
}

size_t Find(const std::string& log, const std::string& text, size_t from = 0) {
    return log.find(text, from);
}

class BranchingJourney : public e2e::MenuRun {
  protected:
    // The demo archive offers the choice 3 s into a 4 s section: the pictures slide in for 0.5 s
    // and a dwell press takes 1 s, so the section always ends first. Moving the offer to the
    // start of the section leaves room for a press and its switch 2 s later.
    void OfferTheChoiceAtTheStart() {
        const std::string archive = ContentDir() + "/archive/crossroads.zip";
        const std::string unpacked = dir / "unpacked";
        auto status =
            platform::IZipper::MakeDefault()->Unzip(archive, unpacked, platform::ZipLimits{});
        ASSERT_TRUE(status.ok()) << status.error();
        auto manifest = nlohmann::json::parse(e2e::ReadFile(unpacked + "/manifest.json"));
        ASSERT_EQ(manifest["sections"][0]["seconds"], 3);
        manifest["sections"][0]["seconds"] = 0;
        std::vector<demo::ZipEntry> entries{{"manifest.json", manifest.dump(2), {}}};
        for (const char* file : kSectionFiles) entries.push_back({file, {}, unpacked + "/" + file});
        std::string error;
        ASSERT_TRUE(demo::WriteZip(archive, entries, error)) << error;
    }

    // Runs the script from a fresh log; the movie stays stored from an earlier case.
    std::string Journey(const std::string& script) {
        std::filesystem::remove(dir / "log.txt");
        auto run = RunHeadless(script, 420);
        EXPECT_EQ(run.status, 0) << run.err << Log();
        return Log();
    }

    // The section that played after section 0, and nothing of the other one.
    static void ExpectNextSection(const std::string& log, int section) {
        const int other = section == 1 ? 2 : 1;
        const std::string load =
            "MoviePlayer: section " + std::to_string(section) + " " + kSectionFiles[section];
        const size_t loaded = Find(log, load);
        ASSERT_NE(loaded, std::string::npos) << log;
        EXPECT_THAT(log, Not(HasSubstr("MoviePlayer: section " + std::to_string(other))));
        // The first picture after the switch is the new section's, from its start: nothing of
        // section 0 is shown once the switch began.
        const size_t picture = Find(log, "MoviePlayer: first picture of ", loaded);
        ASSERT_NE(picture, std::string::npos) << log;
        const std::string line = log.substr(picture, log.find('\n', picture) - picture);
        EXPECT_THAT(line, HasSubstr(std::string("/") + kSectionFiles[section] + " at 0 ms"));
        EXPECT_EQ(Find(log, kSectionFiles[0], loaded), std::string::npos) << log.substr(loaded);
        // The end of the last section goes home: the stage and the list come back.
        const size_t stage = Find(log, "Stage Loaded", loaded);
        ASSERT_NE(stage, std::string::npos) << log.substr(loaded);
        EXPECT_NE(Find(log, "movie list shown", stage), std::string::npos) << log.substr(loaded);
    }
};

TEST_F(BranchingJourney, APressOnAPicturePlaysItsSectionWhereverTheGazeGoesAfterwards) {
    OfferTheChoiceAtTheStart();
    StartServer();
    struct Case {
        int picture;           // 0 left, 1 right
        const char* lookAway;  // the other side, where the end of the section would pick
        const char* taken;
        int section;
    };
    const Case cases[] = {
        {0, "look 70 0\n", "Tallowby2018: section 0: the left choice is taken; section 1 follows",
         1},
        {1, "look -70 0\n", "Tallowby2018: section 0: the right choice is taken; section 2 follows",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kPictures[c.picture]);
        const std::string log =
            Journey(IntoThePlayer() + Offered() + "gaze-at " + kPictures[c.picture] +
                    "\n"
                    "wait-log \"" +
                    c.taken + "\" 30\n" + c.lookAway + BackToTheMenu(c.section));
        ASSERT_THAT(log, HasSubstr(c.taken));
        // The press decided before the section was over.
        EXPECT_THAT(log, Not(HasSubstr("section 0 ended")));
        ExpectNextSection(log, c.section);
    }
}

TEST_F(BranchingJourney, WithoutAPressTheEndOfTheSectionPicksTheSideTheViewerLooksAt) {
    StartServer();
    struct Case {
        const char* look;
        const char* picked;
        int section;
    };
    // Far enough to the side that the gaze meets neither picture.
    const Case cases[] = {
        {"look -70 0\n", "Tallowby2018: section 0 ended; the gaze to the left picks section 1", 1},
        {"look 70 0\n", "Tallowby2018: section 0 ended; the gaze to the right picks section 2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        const std::string log = Journey(IntoThePlayer() + c.look + Offered() + "wait-log \"" +
                                        c.picked + "\" 30\n" + BackToTheMenu(c.section));
        ASSERT_THAT(log, HasSubstr(c.picked));
        EXPECT_THAT(log, Not(HasSubstr("choice is taken")));
        ExpectNextSection(log, c.section);
    }
}

}  // namespace
