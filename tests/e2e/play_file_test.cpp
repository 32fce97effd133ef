// `spherecast --play FILE`: the real binary on movies made for the test. Headless runs check the
// way in and out (straight into the player, quit at the end, nothing written to the catalogue's
// folders, one clear line for a file that cannot be played, the sections of a branching folder);
// runs under Xvfb check what each eye sees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Encodes small movies of plain colours, runs the spherecast executable on them and checks exit
// status, standard error, log, stored files and screenshot pixels. Movie and Script put their
// files into one temporary folder, Args adds the log, data and cache options, and Headless returns
// once the process has ended, after which Log tells what happened. The on-screen fixture reuses
// these helpers but launches through xvfb-run and loads the picture taken. Scripts wait for a log
// line or a scene before they act, so a step follows the app's progress.
const demo::Rgb kRed{230, 30, 30}, kBlue{30, 30, 230}, kGreen{30, 200, 30};

// Left (or top) half red, right (or bottom) half blue.
demo::FramePainter Halves(bool sideBySide) {
    // Captures the flag by value because the painter is called after Halves has returned. The
    // picture number is ignored, so a screenshot may be taken at any moment of the movie.
    return [sideBySide](int, demo::Image& f) {
        if (sideBySide) {
            f.FillRect(0, 0, f.width() / 2, f.height(), kRed);
            // The second half takes the remainder, so an odd width leaves no unpainted column: 5
            // pixels split into 2 and 3.
            f.FillRect(f.width() / 2, 0, f.width() - f.width() / 2, f.height(), kBlue);
        } else {
            f.FillRect(0, 0, f.width(), f.height() / 2, kRed);
            f.FillRect(0, f.height() / 2, f.width(), f.height() - f.height() / 2, kBlue);
        }
    };
}

demo::FramePainter Plain(demo::Rgb c) {
    return [c](int, demo::Image& f) { f.FillRect(0, 0, f.width(), f.height(), c); };
}

class PlayFile : public ::testing::Test {
  protected:
    // The settings begin with width, height, pictures per second and number of pictures: {256,
    // 128, 24, 240} lasts 240 / 24 = 10 seconds. A name may include a subfolder, which the caller
    // creates beforehand. If encoding fails the test is marked failed, but the path is still
    // returned and the test goes on.
    std::string Movie(const std::string& name, demo::MovieSettings settings,
                      const demo::FramePainter& paint) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(demo::EncodeMovie(path, settings, paint, error)) << error;
        return path;
    }
    // Common options: a log file, and data and cache folders that must stay untouched.
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        // The data and cache folders are named but not created, so finding one of them after a run
        // means the application made it. The extra arguments come last and keep their order, which
        // matters for plain movie arguments.
        std::vector<std::string> args{"--data",      dir / "data", "--cache",
                                      dir / "cache", "--log-file", dir / "log.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Needs arguments that let the run end by itself: a movie that reaches its end, a script that
    // quits, or an input that is refused.
    e2e::RunResult Headless(std::vector<std::string> extra) {
        extra.insert(extra.begin(), "--headless");
        return e2e::Run(e2e::SpherecastBinary(), Args(extra), dir.path());
    }
    // There is one script file per test, so a later call overwrites the earlier script. Call it
    // again only after the run using the previous text has ended.
    std::string Script(const std::string& text) {
        const std::string path = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(path, text).ok());
        return path;
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    // Valid only in tests that do not create these folders themselves. The test that drops a file
    // on the catalogue writes dir/data/config.json and therefore leaves this check out.
    void ExpectCatalogueFoldersUntouched() const {
        EXPECT_FALSE(std::filesystem::exists(dir / "data"));
        EXPECT_FALSE(std::filesystem::exists(dir / "cache"));
    }

    sctest::TempDir dir;
};

TEST_F(PlayFile, AMonoFilePlaysToItsEndAndQuitsWithoutTheCatalogue) {
    const std::string movie =
        Movie("mono.mp4", {256, 128, 24, 24, false, demo::StereoMode::Mono, 440}, Plain(kGreen));
    // Relative to the folder the user is in, as typed on a command line.
    const std::string typed = std::filesystem::relative(movie).string();
    // Guards the point of the test: an absolute path here would no longer show that a relative one
    // is accepted.
    ASSERT_FALSE(typed.starts_with("/"));
    auto run = Headless({"--play", typed});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    // The log is expected to give the absolute path although the relative one was typed.
    EXPECT_THAT(log, HasSubstr("MoviePlayer: showing " + movie + " (256x128) on the sphere"));
    EXPECT_THAT(log, HasSubstr("MoviePlayer: the movie is over; quitting"));
    // No catalogue: neither its start-up nor the menu.
    EXPECT_THAT(log, Not(HasSubstr("spherecast started")));
    EXPECT_THAT(log, Not(HasSubstr("MovieMenu")));
    ExpectCatalogueFoldersUntouched();
}

TEST_F(PlayFile, HomeInThePauseMenuOfTheLastFileGoesBackToTheStartPausedInsteadOfQuitting) {
    // Ten seconds of movie; the shake brings the pause menu, the gaze rests on home.
    const std::string movie = Movie("long.mp4", {256, 128, 24, 240}, Plain(kGreen));
    // The movie outlasts the short waits, and the script's own quit ends the run. That is why the
    // log must not say that the movie is over: home has to rewind and pause instead of finishing.
    auto run = Headless({"--play", movie, "--script",
                         Script("wait-log \"MoviePlayer: showing\" 20\nwait 0.5\nshake\n"
                                "wait-log \"pause menu shown\" 5\ngaze-at BtnHome\n"
                                "wait-log \"back to the start of the list, paused\" 5\n"
                                "wait-log \"MoviePlayer: first picture of " +
                                movie +
                                " at 0 ms\" 10\n"
                                "wait 1\nquit\n")});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("MoviePlayer: paused"));
    EXPECT_THAT(log, Not(HasSubstr("the movie is over")));
    EXPECT_THAT(log, Not(HasSubstr("MovieMenu")));
}

TEST_F(PlayFile, PlainArgumentsPlayInTheirOrderAFoldersMoviesByNameAndWhatIsMissingIsSaid) {
    const std::string folder = dir / "folder";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir / "nothing");
    ASSERT_TRUE(engine::files::WriteText(folder + "/notes.txt", "not a movie\n").ok());
    // The movie b is made before a, so playing in order of creation would fail the test. The
    // upper-case ending of a.MP4 checks that the extension's case does not matter.
    const std::string b = Movie("folder/b.mp4", {256, 128, 24, 12}, Plain(kGreen));
    const std::string a = Movie("folder/a.MP4", {256, 128, 24, 12}, Plain(kGreen));
    const std::string c = Movie("c.mp4", {256, 128, 24, 12}, Plain(kGreen));
    // Of the four arguments, two are refused and the folder brings two movies, so the list is a,
    // b, c and the log counts to 3. Refused arguments take no number, and the status stays 0
    // because something could be played.
    auto run = Headless({dir / "missing.mp4", folder, dir / "nothing", c});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    EXPECT_THAT(run.err,
                HasSubstr("spherecast: cannot play " + (dir / "missing.mp4") + ": no such file"));
    EXPECT_THAT(run.err, HasSubstr("spherecast: cannot play " + (dir / "nothing") +
                                   ": a folder with no movies"));
    const std::string log = Log();
    const size_t first = log.find("playing " + a + " (1 of 3)");
    const size_t second = log.find("playing " + b + " (2 of 3)");
    const size_t third = log.find("playing " + c + " (3 of 3)");
    // A position that was not found is npos, the largest size_t, and would pass as the later one
    // in the comparisons below. The presence of all three is therefore asserted first.
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    ASSERT_NE(third, std::string::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_THAT(log, HasSubstr("the movie is over; quitting"));
    ExpectCatalogueFoldersUntouched();
}

TEST_F(PlayFile, AThousandArgumentsOfWhichOneIsAMovieSayEachMissingOneAndPlayIt) {
    const std::string good = Movie("good.mp4", {256, 128, 24, 12}, Plain(kGreen));
    std::vector<std::string> args;
    for (int i = 0; i < 999; ++i) args.push_back(dir / ("gone" + std::to_string(i) + ".mp4"));
    // In the middle of the list, so missing files come both before and after the one that plays:
    // 999 + 1 = 1000 arguments.
    args.insert(args.begin() + 500, good);
    auto run = Headless(args);
    // Standard error holds a line for each missing file, so a failure message shows just its first
    // 400 characters.
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 400) << Log();
    size_t said = 0;
    for (size_t at = run.err.find("spherecast: cannot play "); at != std::string::npos;
         at = run.err.find("spherecast: cannot play ", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 999u);
    EXPECT_THAT(Log(), HasSubstr("playing " + good));
    EXPECT_THAT(Log(), HasSubstr("the movie is over; quitting"));
}

TEST_F(PlayFile, AFileLeftPastItsFirstMinuteResumesThereAndOneSeenToItsEndStartsOver) {
    // Two hundred seconds at two pictures a second.
    const std::string movie = Movie("long.mp4", {128, 64, 2, 400}, Plain(kGreen));
    const std::string state = dir / "state";
    // Runs through env so that XDG_STATE_HOME points into the test's folder. The three runs share
    // that state, and the user's own stored positions are neither read nor changed.
    auto run = [&](const std::string& script) {
        std::vector<std::string> args{"XDG_STATE_HOME=" + state,
                                      e2e::SpherecastBinary(),
                                      "--headless",
                                      movie,
                                      "--script",
                                      Script(script)};
        for (const std::string& a : Args({})) args.push_back(a);
        return e2e::Run("/usr/bin/env", args, dir.path());
    };
    // 75 seconds lies past the first minute and well before the end at 400 / 2 = 200 seconds.
    auto first = run("wait-log \"MoviePlayer: showing\" 20\nwait 75\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err << Log();
    const std::string record = e2e::ReadFile(state + "/spherecast/positions");
    // The leading space and the line break pin the path as the complete last field of its line.
    EXPECT_THAT(record, HasSubstr(" " + movie + "\n"));

    auto second = run("wait-log \"MoviePlayer: first picture\" 20\nwait 1\nquit\n");
    ASSERT_EQ(second.status, 0) << second.err << Log();
    // 75 seconds is 1:15, and the short prefix leaves room for timing: it accepts 1:10 to 1:19.
    // The next check does the same in milliseconds, where 75000 begins with 7.
    EXPECT_THAT(Log(), HasSubstr("viewer: resumed at 1:1"));
    EXPECT_THAT(Log(), HasSubstr("MoviePlayer: first picture of " + movie + " at 7"));

    // Played from there to its end: the next time starts at the beginning.
    auto third = run("wait-log \"the movie is over\" 200\n");
    // About 125 of the 200 seconds are left after resuming, which fits the script's limit of 200.
    ASSERT_EQ(third.status, 0) << third.err << Log();
    // The finished movie's record has to be gone. The missing record stands for starting over; no
    // fourth run is made.
    EXPECT_THAT(e2e::ReadFile(state + "/spherecast/positions"), Not(HasSubstr(movie)));
    ExpectCatalogueFoldersUntouched();
}

TEST_F(PlayFile, LayoutAndViewGoOnlyWithPlay) {
    // The first two cases give an option without --play, the last two give --play with a value
    // that is not accepted. The file x.mp4 is not created, yet status 2 is expected and not the 1
    // of an unplayable file, so the arguments must be judged before the file.
    const std::vector<std::vector<std::string>> cases{{"--layout", "side-by-side"},
                                                      {"--view", "stereo"},
                                                      {"--play", "x.mp4", "--layout", "cubemap"},
                                                      {"--play", "x.mp4", "--view", "both"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        auto run = Headless(c);
        EXPECT_EQ(run.status, 2) << run.err;
        ExpectCatalogueFoldersUntouched();
    }
}

TEST_F(PlayFile, AFlatMovieGoesOnTheCurvedScreenAndAPanoramaOrAToldLayoutDoesNot) {
    struct Case {
        const char* name;
        demo::MovieSettings settings;
        std::vector<std::string> extra;
        const char* shown;
    };
    // The expected surface follows from the shape: 320x180 is 16:9 and goes on the curved screen,
    // 256x128 is 2:1 and goes on the sphere. The square movies hold two 256x128 halves one above
    // the other, known in one case from the file's metadata and in the other from --layout.
    const Case cases[] = {
        {"flat.mp4", {320, 180, 24, 12}, {}, "(320x180) on the curved screen"},
        {"pano.mp4", {256, 128, 24, 12}, {}, "(256x128) on the sphere"},
        {"square-meta.mp4",
         {256, 256, 24, 12, true, demo::StereoMode::TopBottom},
         {},
         "(256x256) on the sphere"},
        {"square-told.mp4",
         {256, 256, 24, 12},
         {"--layout", "top-bottom"},
         "(256x256) on the sphere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = Movie(c.name, c.settings, Plain(kGreen));
        std::vector<std::string> extra{"--play", movie};
        extra.insert(extra.end(), c.extra.begin(), c.extra.end());
        auto run = Headless(extra);
        ASSERT_EQ(run.status, 0) << run.err << Log();
        EXPECT_THAT(Log(), HasSubstr(std::string("MoviePlayer: showing ") + movie + " " + c.shown));
    }
}

TEST_F(PlayFile, AFileThatCannotBePlayedEndsWithOneLineNamingItAndStatusOne) {
    const std::string good = Movie("good.mp4", {256, 128, 24, 24}, Plain(kGreen));
    auto bytes = engine::files::ReadBytes(good);
    ASSERT_TRUE(bytes.ok());
    const std::string truncated = dir / "truncated.mp4";
    {
        // The enclosing block closes the stream, so the bytes are on disk before the application
        // opens the file.
        std::ofstream out(truncated, std::ios::binary);
        // Keeps the first third of a real movie, so the file begins correctly but is incomplete.
        // The text file below covers content that was never a movie.
        out.write(reinterpret_cast<const char*>(bytes.value().data()),
                  static_cast<std::streamsize>(bytes.value().size() / 3));
    }
    const std::string text = dir / "notes.mp4";
    ASSERT_TRUE(engine::files::WriteText(text, "these are notes, not a movie\n").ok());
    const std::string unreadable = dir / "locked.mp4";
    std::filesystem::copy_file(good, unreadable);
    // Locks a copy, so the good movie stays readable.
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    const bool root = geteuid() == 0;  // root reads it anyway
    const std::string folder = dir / "empty-folder";
    std::filesystem::create_directories(folder);

    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases{{dir / "missing.mp4", "no such file"},
                            {truncated, "not a playable movie"},
                            {text, "not a playable movie"},
                            {folder, "a folder with no movies in it"}};
    // Root can read the file in spite of its permissions, so the expected refusal would not come.
    if (!root) cases.push_back({unreadable, "cannot be read"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto run = Headless({"--play", c.path});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("spherecast: cannot play " + c.path + ": " + c.reason));
        // Counts line breaks in all of standard error, so a further message, for instance from a
        // decoding library, fails the test too.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        ExpectCatalogueFoldersUntouched();
    }
}

// A branching folder whose manifest is broken: standard error gets the one line, and the log
// quotes no more than a short piece of the manifest, however long it is.
TEST_F(PlayFile, ABrokenManifestEndsWithOneLineAndTheLogQuotesLittleOfIt) {
    // Two mebibytes, against a permitted log of 16 KiB: quoting the manifest even once in full
    // exceeds the limit 128 times over.
    const std::string filler(2 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        std::string manifest;
        const char* reason;
    };
    // Three ways to be broken: JSON that is never closed, valid JSON with a string where the list
    // belongs, and a well-formed list naming a movie that does not exist.
    const Case cases[] = {
        {"long-garbage", "{\"type\": \"tallowby2018\", \"sections\": " + filler,
         "the branching movie's manifest.json is broken"},
        {"sections-mistyped", "{\"type\": \"tallowby2018\", \"sections\": \"" + filler + "\"}",
         "the branching movie's manifest.json is broken"},
        {"long-missing-section",
         "{\"type\": \"tallowby2018\", \"sections\": [{\"seconds\": 1, \"movie\": \"" + filler +
             ".mp4\"}]}",
         "the branching movie's manifest.json is broken or names a missing section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir / c.name;
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(engine::files::WriteText(folder + "/manifest.json", c.manifest).ok());
        auto run = Headless({"--play", folder});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("spherecast: cannot play " + folder + ": " + c.reason));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 2000);
        const std::string log = Log();
        EXPECT_LT(log.size(), 16u * 1024u) << log.substr(0, 2000);
        // Catches a long quotation that would still fit within the size limit.
        EXPECT_THAT(log, Not(HasSubstr(std::string(200, 'x'))));
        ExpectCatalogueFoldersUntouched();
    }
}

// An installed copy of the binary finds the movie module beside itself; without it the run
// says so in its one line, and never crashes.
TEST_F(PlayFile, ACopyOfTheBinaryPlaysWithTheMovieModuleBesideItAndSaysSoWithout) {
    const std::string movie = Movie("copy.mp4", {256, 128, 24, 12}, Plain(kGreen));
    const std::filesystem::path built = e2e::SpherecastBinary();
    struct Case {
        const char* what;
        bool withModule;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"beside it", true, 0, "MoviePlayer: the movie is over; quitting"},
        {"missing", false, 1, "the movie module libspherecast_ffmpeg.so is missing"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the run without the module cannot find the one placed for
        // the run before.
        const std::filesystem::path folder = dir / ("installed-" + std::to_string(n++));
        std::filesystem::create_directories(folder);
        // A hard link belongs to its new folder, whereas a symbolic link could be resolved back to
        // the build folder, where the module lies. Linking can fail, for instance across file
        // systems; the error code keeps that from throwing, and the file is copied instead.
        auto place = [&](const std::filesystem::path& from) {
            std::error_code ec;
            std::filesystem::create_hard_link(from, folder / from.filename(), ec);
            if (ec) std::filesystem::copy_file(from, folder / from.filename());
        };
        place(built);
        if (c.withModule) place(built.parent_path() / "libspherecast_ffmpeg.so");
        // Relies on the built executable being named spherecast, since place keeps the file name.
        auto run = e2e::Run((folder / "spherecast").string(), Args({"--headless", "--play", movie}),
                            dir.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        // Searches both outputs because the end of the movie is reported in the log and the
        // missing module on standard error.
        EXPECT_THAT(run.err + Log(), HasSubstr(c.says)) << run.err;
        if (!c.withModule) {
            EXPECT_THAT(run.err, HasSubstr("spherecast: cannot play " + movie + ": "));
        }
    }
}

TEST_F(PlayFile, ABranchingFolderPlaysItsSectionsWithTheChoice) {
    const std::string folder = dir / "branching";
    std::filesystem::create_directories(folder);
    for (const char* name : {"start.mp4", "left.mp4", "right.mp4"}) {
        std::string error;
        ASSERT_TRUE(
            demo::EncodeMovie(folder + "/" + name, {256, 128, 24, 48}, Plain(kGreen), error))
            << error;
    }
    ASSERT_TRUE(
        engine::files::WriteText(folder + "/manifest.json",
                                 R"({"type": "tallowby2018", "sections": [)"
                                 R"({"seconds": 0.5, "movie": "start.mp4", "nextIndex": [1, 2]},)"
                                 R"({"seconds": 0, "movie": "left.mp4", "nextIndex": []},)"
                                 R"({"seconds": 0, "movie": "right.mp4", "nextIndex": []}]})")
            .ok());
    // The gaze rests on the right picture once it is offered: that is the way taken.
    auto run = Headless({"--play", folder, "--script",
                         Script("wait-log \"MoviePlayer: section 0\" 20\nwait 1\n"
                                "gaze-at RightButton\n"
                                "wait-log \"the movie is over\" 30\n")});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    const size_t first = log.find("MoviePlayer: section 0 start.mp4");
    const size_t second = log.find("MoviePlayer: section 2 right.mp4");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    // Together with the order above, this shows that the choice skipped the left branch and did
    // not play both.
    EXPECT_THAT(log, Not(HasSubstr("section 1 left.mp4")));
    EXPECT_THAT(log, HasSubstr("MoviePlayer: the movie is over; quitting"));
    ExpectCatalogueFoldersUntouched();
}

TEST_F(PlayFile, ADroppedFileReplacesTheMovieAndABadOneLeavesItPlaying) {
    // Ten seconds of movie, so it should still be running when the two files are dropped.
    const std::string first = Movie("first.mp4", {256, 128, 24, 240}, Plain(kGreen));
    const std::string second = Movie("second.mp4", {320, 180, 24, 24}, Plain(kRed));
    const std::string bad = dir / "bad.mp4";
    ASSERT_TRUE(engine::files::WriteText(bad, "not a movie").ok());
    // The second drop waits for the refusal of the first, so the bad file meets the original movie
    // and not its replacement.
    auto run = Headless({"--play", first, "--script",
                         Script("wait-log \"MoviePlayer: showing\" 20\n"
                                "drop-file " +
                                bad +
                                "\n"
                                "wait-log \"cannot play\" 20\n"
                                "drop-file " +
                                second +
                                "\n"
                                "wait-log \"the movie is over\" 30\n")});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("cannot play " + bad + ": not a playable movie"));
    const size_t refused = log.find("cannot play " + bad);
    const size_t replaced =
        log.find("MoviePlayer: showing " + second + " (320x180) on the curved screen");
    ASSERT_NE(replaced, std::string::npos) << log;
    // The replacement comes after the refusal, so the good file was still accepted once a bad one
    // had been turned down.
    EXPECT_LT(refused, replaced);
    // The first movie (10 s) never reached its end: the second one's end quit the run.
    EXPECT_EQ(log.find("the movie is over"), log.rfind("the movie is over"));
    ExpectCatalogueFoldersUntouched();
}

TEST_F(PlayFile, AFileDroppedOnTheCatalogueOpensThePlayerSceneForIt) {
    ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "data/config.json",
                    R"({"version": 1, "lang": 1, "region": 1, "lens": 1, "notifyState": 1,)"
                    R"( "notifUserID": "", "notifRegisterID": "", "fcmTopics": []})")
                    .ok());
    const std::string movie = Movie("dropped.mp4", {256, 128, 24, 24}, Plain(kGreen));
    // There is no --play here, so the application starts with its catalogue, and the drop waits
    // until the menu scene is up.
    auto run = Headless({"--script", Script("wait-scene MovieMenu 30\ndrop-file " + movie +
                                            "\nwait-scene MoviePlayer 30\n"
                                            "wait-log \"the movie is over\" 30\n")});
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("MoviePlayer: showing " + movie + " (256x128) on the sphere"));
    // As a pick from the menu does: nothing of the stage stands in front of the movie.
    const size_t unloaded = log.find("Stage unloaded");
    // Asserted before the comparison so that a missing line is reported as missing and not as a
    // wrong order.
    ASSERT_NE(unloaded, std::string::npos);
    EXPECT_LT(unloaded, log.find("MoviePlayer: showing"));
}

// Under Xvfb with the two-lens view: the left half of the window is the left eye's.
class PlayFileOnScreen : public PlayFile {
  protected:
    void SetUp() override {
        xvfb = e2e::FindProgram("xvfb-run");
        // A skip in SetUp keeps the test body from running, so the code below can take xvfb to be
        // a usable path.
        if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    }
    // Plays the movie until its first picture is up and takes a screenshot; null when no window
    // could open here.
    std::shared_ptr<engine::Texture2D> Shot(const std::string& movie,
                                            std::vector<std::string> extra,
                                            const std::string& name) {
        const std::string shot = dir / name;
        // env sets the variables and then starts xvfb-run. Software rendering removes the need for
        // a graphics card and the dummy driver the need for a sound device; -a picks a free
        // display number and -s hands the screen size to Xvfb.
        std::vector<std::string> args{
            "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", xvfb, "-a", "-s",
            "-screen 0 1280x720x24",   e2e::SpherecastBinary()};
        std::vector<std::string> own{
            "--play", movie, "--script",
            Script("wait-log \"MoviePlayer: showing\" 20\nwait 0.3\nscreenshot " + shot +
                   "\nquit\n")};
        own.insert(own.end(), extra.begin(), extra.end());
        for (const std::string& a : Args(own)) args.push_back(a);
        auto run = e2e::Run("/usr/bin/env", args, dir.path());
        EXPECT_EQ(run.status, 0) << run.err << Log();
        if (Log().find("running headless") != std::string::npos) return nullptr;
        auto bytes = engine::files::ReadBytes(shot);
        EXPECT_TRUE(bytes.ok()) << shot;
        // A screenshot that cannot be read also gives null, but the expectation above has then
        // already marked the test as failed.
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    }
    static bool Near(const engine::Color& c, demo::Rgb want) {
        auto close = [](float got, int w) {
            // The tolerance absorbs lossy video coding and filtering: a wanted 230 accepts values
            // between 200 and 260. The test colours differ by at least 170 in two channels, so one
            // cannot pass for another.
            return std::abs(got * 255.0f - static_cast<float>(w)) < 30;
        };
        return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
    }
    static std::string Text(const engine::Color& c) {
        return std::to_string(static_cast<int>(c.r * 255)) + ", " +
               std::to_string(static_cast<int>(c.g * 255)) + ", " +
               std::to_string(static_cast<int>(c.b * 255));
    }
    std::string xvfb;
};

TEST_F(PlayFileOnScreen, EachEyeSeesItsHalfOfAStereoMovie) {
    struct Case {
        const char* name;
        demo::MovieSettings settings;
        bool sideBySide;
        std::vector<std::string> extra;
    };
    // Both layouts give each eye a 512x256 picture: 512x512 cut across the middle, 1024x256 cut
    // down the middle. The first relies on the file's metadata, the second on --layout.
    const Case cases[] = {
        {"top-bottom-meta.mp4", {512, 512, 24, 96, true, demo::StereoMode::TopBottom}, false, {}},
        {"side-by-side.mp4", {1024, 256, 24, 96}, true, {"--layout", "side-by-side"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = Movie(c.name, c.settings, Halves(c.sideBySide));
        std::vector<std::string> extra{"--view", "stereo"};
        extra.insert(extra.end(), c.extra.begin(), c.extra.end());
        auto pic = Shot(movie, extra, std::string(c.name) + ".png");
        if (!pic) GTEST_SKIP() << "no window under Xvfb here";
        const int y = pic->height() / 2;
        // A quarter and three quarters of the width are the middles of the two lens views; in a
        // picture 1280 wide that is x = 320 and x = 960. Halves paints the first half red, so the
        // left eye must see red.
        const engine::Color left = pic->GetPixel(pic->width() / 4, y);
        const engine::Color right = pic->GetPixel(pic->width() * 3 / 4, y);
        EXPECT_TRUE(Near(left, kRed)) << "left eye " << Text(left);
        EXPECT_TRUE(Near(right, kBlue)) << "right eye " << Text(right);
    }
}

// The night room around a flat movie's screen: dark and blue, neither black nor the movie.
bool DimRoom(const engine::Color& c) {
    // The upper limits reject the test movies' colours, the lower limit on the sum rejects black,
    // and blue above red rejects a neutral grey. Pure green at 200 of 255 is about 0.78 and fails
    // the limit of 0.25.
    return c.r < 0.25f && c.g < 0.25f && c.b < 0.3f && c.b > c.r && c.r + c.g + c.b > 0.02f;
}

TEST_F(PlayFileOnScreen, AMonoViewShowsTheSphereOrTheCurvedScreenAhead) {
    // A panorama fills the view; a flat 16:9 movie stands ahead in a dim night room.
    const std::string pano = Movie("pano.mp4", {512, 256, 24, 96}, Plain(kGreen));
    auto panoPic = Shot(pano, {}, "pano.png");
    if (!panoPic) GTEST_SKIP() << "no window under Xvfb here";
    // Two opposite corners and the centre, because a sphere around the viewer leaves no edge in
    // the picture.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{panoPic->width() / 2, panoPic->height() / 2},
                        std::pair{panoPic->width() - 10, panoPic->height() - 10}}) {
        EXPECT_TRUE(Near(panoPic->GetPixel(x, y), kGreen))
            << x << "," << y << ": " << Text(panoPic->GetPixel(x, y));
    }
    const std::string flat = Movie("flat.mp4", {640, 360, 24, 96}, Plain(kRed));
    auto flatPic = Shot(flat, {}, "flat.png");
    // A window did open for the panorama, so a missing picture is now a failure and no reason to
    // skip.
    ASSERT_TRUE(flatPic);
    const engine::Color middle = flatPic->GetPixel(flatPic->width() / 2, flatPic->height() / 2);
    EXPECT_TRUE(Near(middle, kRed)) << Text(middle);
    const engine::Color corner = flatPic->GetPixel(10, 10);
    EXPECT_TRUE(DimRoom(corner)) << Text(corner);
}

TEST_F(PlayFileOnScreen, AFileDroppedOntoTheWindowTakesOverTheView) {
    const std::string pano = Movie("pano.mp4", {512, 256, 24, 240}, Plain(kGreen));
    const std::string flat = Movie("flat.mp4", {640, 360, 24, 240}, Plain(kRed));
    const std::string shot = dir / "dropped.png";
    std::vector<std::string> args{
        "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", xvfb, "-a", "-s",
        "-screen 0 1280x720x24",   e2e::SpherecastBinary()};
    // The second wait names the flat movie, since a bare "showing" was already logged for the
    // panorama. The screenshot therefore comes after the change.
    for (const std::string& a : Args({"--play", pano, "--script",
                                      Script("wait-log \"MoviePlayer: showing\" 20\ndrop-file " +
                                             flat + "\nwait-log \"MoviePlayer: showing " + flat +
                                             "\" 20\nwait 0.3\nscreenshot " + shot + "\nquit\n")}))
        args.push_back(a);
    auto run = e2e::Run("/usr/bin/env", args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err << Log();
    if (Log().find("running headless") != std::string::npos)
        GTEST_SKIP() << "no window under Xvfb here";
    EXPECT_THAT(Log(), HasSubstr("dropped " + flat));
    auto bytes = engine::files::ReadBytes(shot);
    ASSERT_TRUE(bytes.ok());
    auto pic = engine::Texture2D::LoadImage(bytes.value());
    ASSERT_TRUE(pic);
    const engine::Color middle = pic->GetPixel(pic->width() / 2, pic->height() / 2);
    const engine::Color corner = pic->GetPixel(10, 10);
    EXPECT_TRUE(Near(middle, kRed)) << Text(middle);
    // Corner and centre are both needed: a red centre alone would also pass if the curved screen
    // stood in front of a green sphere that was still there.
    EXPECT_TRUE(DimRoom(corner)) << "the sphere went with the first movie: " << Text(corner);
}

}  // namespace
