// SIGKILL at random moments of the real binary's run: during the start-up (catalogue, thumbnails,
// the store's reconciliation), at a random byte of a movie's or an archive's body, and just after
// the body arrived (the move into place, the unpack, the store's write, the drive). After each kill
// a normal start reaches the menu and finds movie_files.json whole and reconciled with the movie
// folder (no half movie listed, no temporary file or unpacking folder left), every stored movie
// and thumbnail equal to the server's, and every movie stored before still there.
//
// The moments come from a seeded generator; the seed is printed, and SPHERECAST_KILL_SEED=N
// repeats a run. The rounds stop after 25 s of the test's time (at most 12).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/download_fault_run.h"
#include "engine/core/files.h"
#include "platform/unzip/zipper.h"
#include "tools/zip_writer.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

enum class Moment { StartUp, InTheBody, AfterTheBody, InTheUnpack };

const char* MomentName(Moment m) {
    switch (m) {
        case Moment::StartUp:
            return "during the start-up";
        case Moment::InTheBody:
            return "at a byte of the body";
        case Moment::AfterTheBody:
            return "after the body";
        case Moment::InTheUnpack:
            return "while the archive unpacks";
    }
    return "?";
}

uint32_t Seed() {
    if (const char* given = std::getenv("SPHERECAST_KILL_SEED"))
        return static_cast<uint32_t>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

class KilledRuns : public DownloadFaultRun {
  protected:
    // The branching archive with every section 16 MiB longer, so its unpack lasts long enough
    // to be caught (the sections only need to exist for the manifest check).
    void PrepareContent() override {
        const std::string archive = ContentDir() + FirstPageByName("crossroads").served;
        const std::string sections = dir / "bigger";
        ASSERT_TRUE(
            platform::IZipper::MakeDefault()->Unzip(archive, sections, platform::ZipLimits{}).ok());
        std::vector<demo::ZipEntry> entries;
        for (const auto& name : engine::files::ListFiles(sections)) {
            const std::string path = sections + "/" + name;
            if (name == "manifest.json") {
                entries.push_back({name, ReadFile(path), {}});
                continue;
            }
            std::ofstream(path, std::ios::binary | std::ios::app) << std::string(16 << 20, '\0');
            entries.push_back({name, "", path});
        }
        std::string error;
        ASSERT_TRUE(demo::WriteZip(archive, entries, error)) << error;
        fs::remove_all(sections);
    }

    // The moment of a kill, not a wait for anything: the kill lands wherever the run has got to.
    static void Pause(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    // Watches the movie folder (as fast as it can be listed) for the unpacker's working folder,
    // at most maxSeconds; false when the run ended or the unpack was over unseen.
    bool WaitForUnpackingFolder(double maxSeconds) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& name : engine::files::ListDirectories(MovieDir())) {
                if (name.find(".unpacking-") != std::string::npos) return true;
                if (name == "crossroads") return false;
            }
            if (app.Wait(0)) return false;
        }
        return false;
    }

    // Kills the started binary; false when it had already ended.
    bool Kill() {
        if (app.Wait(0)) return false;
        app.Signal(SIGKILL);
        return app.Wait(30).has_value();
    }
};

TEST_F(KilledRuns, EveryStartAfterAKillFindsTheStoreWholeAndReachesTheMenu) {
    const uint32_t seed = Seed();
    std::cout << "kill moments: SPHERECAST_KILL_SEED=" << seed << std::endl;
    RecordProperty("kill_seed", std::to_string(seed));
    std::mt19937 random(seed);
    auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    StoreBefore(FirstPageByName("mountain_pass.mp4"));
    StartFaultServer();
    std::set<std::string> stored = {"mountain_pass.mp4"};
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    int rounds = 0, kills = 0;
    for (; rounds < 12 && std::chrono::steady_clock::now() < stop; ++rounds) {
        std::vector<const FirstPageMovie*> open;
        for (const auto& movie : FirstPage()) {
            if (!stored.count(movie.name)) open.push_back(&movie);
        }
        Moment moment = static_cast<Moment>(uniform(0, 3));
        if (open.empty()) moment = Moment::StartUp;
        // The branching movie half of the time while it is still to download (always for a kill
        // in its unpack): its unpack is the shorter window.
        const FirstPageMovie* movie = nullptr;
        if (moment == Moment::InTheUnpack) {
            for (const auto* m : open) {
                if (m->branching) movie = m;
            }
            if (!movie) moment = Moment::AfterTheBody;
        }
        if (!open.empty() && !movie) {
            for (const auto* m : open) {
                if (m->branching && uniform(0, 1) == 0) movie = m;
            }
            if (!movie)
                movie = open[static_cast<size_t>(uniform(0, static_cast<int>(open.size()) - 1))];
        }
        const int64_t size =
            movie ? static_cast<int64_t>(fs::file_size(ContentDir() + movie->served)) : 0;
        int64_t at = 0;
        int delay = 0;
        std::ostringstream what;
        what << "seed " << seed << ", round " << rounds << ": kill " << MomentName(moment);
        switch (moment) {
            case Moment::StartUp:
                delay = uniform(0, 1500);
                what << ", " << delay << " ms after the start";
                break;
            case Moment::InTheBody:
                at = std::uniform_int_distribution<int64_t>(1, size - 1)(random);
                what << " of " << movie->name << ", byte " << at << " of " << size;
                break;
            case Moment::AfterTheBody:
                delay = uniform(0, movie->branching ? 60 : 250);
                what << " of " << movie->name << ", " << delay
                     << " ms after its last byte went out";
                break;
            case Moment::InTheUnpack:
                what << " of " << movie->name << ", as soon as its unpacking folder shows";
                break;
        }
        SCOPED_TRACE(what.str());
        std::cout << what.str() << std::endl;

        if (moment == Moment::StartUp) {
            StartApp(ToTheMenuScript() + "quit\n");
            Pause(delay);
        } else {
            faults->Queue(movie->served, {Fault::None, moment == Moment::InTheBody ? at : size});
            StartApp(ToTheMenuScript() + "gaze-at " + ThumbnailPath(movie->index) + "\n" +
                     "wait-scene MoviePlayer 120\n"
                     "quit\n");
            ASSERT_TRUE(faults->WaitUntilHeld(120)) << "the download never started\n" << Log();
            if (moment == Moment::AfterTheBody) {
                faults->Release();
                Pause(delay);
            }
            if (moment == Moment::InTheUnpack) {
                faults->Release();
                if (!WaitForUnpackingFolder(60))
                    std::cout << "  (the unpack was over before it was seen)" << std::endl;
            }
        }
        if (Kill()) ++kills;
        faults->Release();
        // Where the kill landed, by the killed run's last log line.
        const std::string killedLog = Log();
        const size_t end = killedLog.find_last_not_of('\n');
        const size_t begin =
            end == std::string::npos ? std::string::npos : killedLog.rfind('\n', end);
        if (end != std::string::npos)
            std::cout << "  last line: "
                      << killedLog.substr(begin == std::string::npos ? 0 : begin + 1, end - begin)
                      << std::endl;

        // A normal start after the kill.
        StartApp(ToTheMenuScript() + "quit\n");
        ASSERT_EQ(WaitApp(120), 0) << "no menu after the kill\n" << app.Stderr() << Log();
        ExpectStoreWholeAndReconciled();
        const auto names = StoredNames();
        for (const auto& name : stored)
            EXPECT_THAT(names, ::testing::Contains(name)) << "lost by the kill";
        stored.insert(names.begin(), names.end());
        if (HasFailure()) break;
    }
    std::cout << rounds << " rounds, " << kills << " kills" << std::endl;
    EXPECT_GT(kills, 0);
}

}  // namespace
}  // namespace e2e
