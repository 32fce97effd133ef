// The record of where each movie was left: the keep rule, the cap, the round trip through the
// file, and files that are not a record of ours.
#include "main/resume_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "support/test_support.h"

namespace {

// Notes positions in a ResumeStore and checks which ones it keeps, in memory and after Save and
// Load through a second store on the same file. Times are in milliseconds. Each test works in its
// own temporary folder, so no record reaches another test.
TEST(ResumeStore, APositionIsKeptPastTheFirstMinuteAndBeforeTheLastHalfMinute) {
    struct Case {
        int64_t position, duration;
        bool kept;
    };
    // Of 600'000 ms, 569'000 leaves 31 seconds and is kept, while 571'000 leaves 29 and is not.
    // With a duration of 0 the end is unknown, and nothing is kept.
    const Case cases[] = {
        {61'000, 600'000, true},   {59'000, 600'000, false},  {569'000, 600'000, true},
        {571'000, 600'000, false}, {600'000, 600'000, false}, {80'000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.duration));
        sctest::TempDir dir;
        ResumeStore store(dir / "positions");
        store.Note("/films/a.mp4", c.position, c.duration);
        EXPECT_EQ(store.Find("/films/a.mp4").has_value(), c.kept);
    }
}

TEST(ResumeStore, RecordsRoundTripThroughTheFileAndSeeingTheEndForgets) {
    sctest::TempDir dir;
    // The two folders don't exist yet, so Load has to cope with a missing file and Save has to
    // create them.
    const std::string file = dir / "state/spherecast/positions";
    {
        ResumeStore store(file);
        store.Load();
        // The blank in the name checks that a path is read back whole, not cut at the first space.
        ASSERT_TRUE(store.Note("/films/a b.mp4", 754'000, 3'600'000));
        ASSERT_TRUE(store.Note("/films/c.mp4", 90'000, 600'000));
        ASSERT_TRUE(store.Save());
    }
    // A second store has nothing in memory, so what it finds came from the file.
    ResumeStore again(file);
    again.Load();
    EXPECT_EQ(again.Find("/films/a b.mp4"), std::optional<int64_t>(754'000));
    EXPECT_EQ(again.Find("/films/c.mp4"), std::optional<int64_t>(90'000));
    // Only 10 seconds are left, so the earlier record is removed; Note returns true for that
    // change as well.
    EXPECT_TRUE(again.Note("/films/c.mp4", 590'000, 600'000));  // near its end
    EXPECT_FALSE(again.Find("/films/c.mp4"));
    // 754 seconds are 12 minutes and 34 seconds; the hour appears once there is one, as in 3723 =
    // 3600 + 2 * 60 + 3.
    EXPECT_EQ(ClockText(754'000), "12:34");
    EXPECT_EQ(ClockText(3'723'000), "1:02:03");
}

TEST(ResumeStore, AtMostFiveHundredAreKeptTheOldestGoingFirst) {
    sctest::TempDir dir;
    ResumeStore store(dir / "positions");
    for (int i = 0; i < 501; ++i)
        store.Note("/films/" + std::to_string(i) + ".mp4", 70'000, 600'000);
    ASSERT_EQ(store.entries().size(), 500u);
    EXPECT_FALSE(store.Find("/films/0.mp4"));
    EXPECT_TRUE(store.Find("/films/1.mp4"));
    // Playing one again makes it the newest.
    store.Note("/films/1.mp4", 80'000, 600'000);
    // The store is full again at 500, so this one pushes out the oldest, now 2.mp4 because 1.mp4
    // was just renewed.
    store.Note("/films/new.mp4", 80'000, 600'000);
    EXPECT_TRUE(store.Find("/films/1.mp4"));
    EXPECT_FALSE(store.Find("/films/2.mp4"));
}

// Opening a pipe that has no writer normally blocks, so for that case Load must also return at
// all.
TEST(ResumeStore, ABrokenHugeOrOddRecordIsIgnoredAndWrittenAnew) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"garbage",
         [](const std::string& p) {
             ASSERT_TRUE(engine::files::WriteText(p, "\x01\x02 not ours\n").ok());
         }},
        {"broken line",
         [](const std::string& p) {
             // The first line is right and the position isn't a number, so the fault lies in the
             // entry alone.
             ASSERT_TRUE(
                 engine::files::WriteText(p, "spherecast positions 1\n12x /films/a.mp4\n").ok());
         }},
        {"huge",
         [](const std::string& p) {
             std::string big = "spherecast positions 1\n";
             big.append(5 * 1024 * 1024, '#');
             ASSERT_TRUE(engine::files::WriteText(p, big).ok());
         }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sctest::TempDir dir;
        const std::string file = dir / "positions";
        c.make(file);
        // Must exist before Load, whose warning it has to catch.
        engine::LogCapture log;
        ResumeStore store(file);
        store.Load();
        EXPECT_TRUE(store.entries().empty());
        int warnings = 0;
        for (const std::string& line : log.Texts())
            warnings += line.find("are ignored") != std::string::npos;
        EXPECT_EQ(warnings, 1);
        store.Note("/films/a.mp4", 70'000, 600'000);
        // Save has to replace whatever stood at the path, the pipe included, with a file that
        // loads again.
        ASSERT_TRUE(store.Save());
        ResumeStore again(file);
        again.Load();
        EXPECT_EQ(again.Find("/films/a.mp4"), std::optional<int64_t>(70'000));
    }
}

}  // namespace
