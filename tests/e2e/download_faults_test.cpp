// Faults met while a movie downloads from the menu, through the real binary: the content server
// misbehaves (a stall past 5 s, a reset, 404, 500, a body cut short, silence, no reply) or the
// movie folder's disk fills up. Each ends back in a usable menu after the network error's message
// box, with no temporary file left, nothing half recorded in movie_files.json, the movie stored
// before the run untouched, and a second press on the same thumbnail (the server healthy again)
// reaching the player.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "e2e/download_fault_run.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

namespace e2e {
namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

std::string PressToThePlayerScript(const FirstPageMovie& movie) {
    return "gaze-at " + ThumbnailPath(movie.index) + "\n" + "wait-log \"PressMovie " + movie.title +
           "\" 10\n" +
           "wait-scene MoviePlayer 120\n"
           "quit\n";
}

struct ServerFaultCase {
    const char* name;
    Fault fault;
    const char* movie;   // the stored name of the pressed movie
    const char* logged;  // the download's error line
};

void PrintTo(const ServerFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerFaults : public DownloadFaultRun,
                     public ::testing::WithParamInterface<ServerFaultCase> {};

TEST_P(ServerFaults, EndInTheMenuWithTheErrorAndASecondPressPlays) {
    const ServerFaultCase& c = GetParam();
    const FirstPageMovie& pressed = FirstPageByName(c.movie);
    const FirstPageMovie& before = FirstPageByName("mountain_pass.mp4");
    StoreBefore(before);
    StartFaultServer();
    faults->Queue(pressed.served, {c.fault});
    // The second download is held before its first byte: the failure's leftovers can be seen.
    faults->Queue(pressed.served, {Fault::None, 0});
    StartApp(ToTheMenuScript() + FailedPressScript(pressed) + PressToThePlayerScript(pressed));

    ASSERT_TRUE(faults->WaitUntilHeld(180)) << "no second download\n" << Log();
    EXPECT_EQ(StoredNames(), std::vector<std::string>{before.name}) << StoreText();
    EXPECT_FALSE(fs::exists(MovieDir() + "/" + pressed.name));
    EXPECT_FALSE(fs::exists(MovieDir() + "/crossroads.zip"));
    // Only the new download's file, still empty: the failed one's is gone.
    const auto temporaries = TemporaryFiles();
    EXPECT_THAT(temporaries, SizeIs(testing::Le(1u)));
    for (const auto& path : temporaries) EXPECT_EQ(fs::file_size(path), 0u) << path;
    faults->Release();

    ASSERT_EQ(WaitApp(240), 0) << app.Stderr() << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr(c.logged));
    EXPECT_THAT(log, HasSubstr("failed download movie"));
    EXPECT_THAT(log, HasSubstr("button AppMain/Canvas/Dialog/OK"))
        << "the network error was not shown";
    EXPECT_EQ(Count(log, std::string("PressMovie ") + pressed.title), 2u);
    EXPECT_EQ(Count(log, "ChangeScene MoviePlayer"), 1u);
    EXPECT_EQ(faults->Requests(pressed.served), 2);
    // The thumbnail was pressable again: listed after the menu came back.
    const size_t back = log.rfind("movie list shown");
    EXPECT_THAT(log.substr(back), HasSubstr("button " + ThumbnailPath(pressed.index)));

    EXPECT_THAT(StoredNames(), Contains(before.name));
    EXPECT_THAT(StoredNames(), Contains(pressed.name));
    ExpectStoreWholeAndReconciled();
}

INSTANTIATE_TEST_SUITE_P(
    Download, ServerFaults,
    ::testing::Values(
        ServerFaultCase{"StallHalfWay", Fault::StallHalfway, "city_lights.mp4", "Error : timeout"},
        ServerFaultCase{"ResetHalfWay", Fault::ResetHalfway, "city_lights.mp4",
                        "Error : Recv failure: Connection reset"},
        ServerFaultCase{"NotFound", Fault::NotFound, "city_lights.mp4", "HTTP error 404"},
        ServerFaultCase{"ServerError", Fault::ServerError, "city_lights.mp4", "HTTP error 500"},
        ServerFaultCase{"ShortBody", Fault::ShortBody, "city_lights.mp4",
                        "Error : transfer closed with"},
        ServerFaultCase{"Silent", Fault::Silent, "city_lights.mp4", "Error : timeout"},
        ServerFaultCase{"NoAnswer", Fault::NoAnswer, "city_lights.mp4",
                        "Error : Empty reply from server"},
        ServerFaultCase{"ArchiveStallHalfWay", Fault::StallHalfway, "crossroads",
                        "Error : timeout"},
        ServerFaultCase{"ArchiveShortBody", Fault::ShortBody, "crossroads",
                        "Error : transfer closed with"}),
    [](const auto& info) { return std::string(info.param.name); });

// The movie folder on a small tmpfs: a movie larger than the room left, or an archive that fits
// while its unpacked sections do not.
struct DiskFullCase {
    const char* name;
    const char* movie;      // pressed first: it cannot fit
    const char* afterward;  // pressed next: it fits
    const char* logged;
};

void PrintTo(const DiskFullCase& c, std::ostream* out) {
    *out << c.name;
}

class DiskFull : public DownloadFaultRun, public ::testing::WithParamInterface<DiskFullCase> {};

uint64_t Pages(uint64_t bytes) {
    return (bytes + 4095) / 4096 * 4096;
}

TEST_P(DiskFull, EndsInTheMenuWithTheErrorAndNothingHalfStored) {
    const DiskFullCase& c = GetParam();
    const FirstPageMovie& pressed = FirstPageByName(c.movie);
    const FirstPageMovie& afterward = FirstPageByName(c.afterward);
    const FirstPageMovie& before = FirstPageByName("mountain_pass.mp4");
    const uint64_t stored = Pages(fs::file_size(ContentDir() + before.served));
    std::string size;
    if (pressed.branching) {
        // Room for the archive and half of it again: the download fits, its unpacking does not.
        const uint64_t archive = Pages(fs::file_size(ContentDir() + pressed.served));
        size = std::to_string(stored + archive + archive / 2 + 64 * 1024);
    } else {
        // 2 MiB, and a movie of 3 MiB.
        size = "2m";
        std::ofstream grow(ContentDir() + pressed.served, std::ios::binary | std::ios::app);
        grow << std::string(3 * 1024 * 1024, '\0');
    }
    std::string reason;
    if (!MountSmallMovieFolder(size, &reason)) GTEST_SKIP() << reason;
    StoreBefore(before);
    StartFaultServer();
    StartApp(ToTheMenuScript() + FailedPressScript(pressed) + PressToThePlayerScript(afterward));

    ASSERT_EQ(WaitApp(240), 0) << app.Stderr() << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("No space left on device"));
    EXPECT_THAT(log, HasSubstr(c.logged));
    EXPECT_THAT(log, HasSubstr("button AppMain/Canvas/Dialog/OK"))
        << "the network error was not shown";
    EXPECT_THAT(log, HasSubstr(std::string("ChangeScene MoviePlayer ") + afterward.title));
    EXPECT_THAT(log, Not(HasSubstr(std::string("ChangeScene MoviePlayer ") + pressed.title)));
    EXPECT_THAT(StoredNames(), Not(Contains(pressed.name)));
    EXPECT_THAT(StoredNames(), Contains(before.name));
    EXPECT_THAT(StoredNames(), Contains(afterward.name));
    ExpectStoreWholeAndReconciled();
}

INSTANTIATE_TEST_SUITE_P(
    MovieFolder, DiskFull,
    ::testing::Values(DiskFullCase{"PlainMovie", "city_lights.mp4", "coastal_highway.mp4",
                                   ".tmp': No space left on device"},
                      DiskFullCase{"ArchiveUnpack", "crossroads", "coastal_highway.mp4",
                                   "failed download : manifest file is invalid"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
