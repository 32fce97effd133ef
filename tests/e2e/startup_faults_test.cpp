// Faults met at start-up, through the real binary: the content server down with and without a
// cached catalogue; SIGKILL at random moments while the start-up writes its files; the push
// broker going away and coming back while the menu is up. After each the app reaches a usable
// menu and every stored file is whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/mosquitto_broker.h"
#include "support/test_support.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

const char* const kConfig =
    R"({"version":1,"lang":1,"region":0,"lens":1,"notifyState":1,"notifUserID":"",)"
    R"("notifRegisterID":"","fcmTopics":[]})";
// Into the menu, the list built, the buttons of that moment listed.
const char* const kToMenu =
    "wait-scene MovieMenu 60\nwait-log \"movie list shown\" 60\nwait 1\nlist-buttons\n";
const char* const kDialogOk = "button AppMain/Canvas/Dialog/OK x ";
const char* const kThumbnail = "/Thumbnail yaw ";

bool IsTemporary(const std::string& name) {
    return name.ends_with(".part") || name.ends_with(".tmp");
}

// Every stored file under root is whole: JSON files parse, pictures decode, nothing is empty.
// Temporaries are left out (a killed run may leave them; the next start clears them).
std::vector<std::string> BrokenFiles(const std::string& root) {
    std::vector<std::string> broken;
    if (!fs::exists(root)) return broken;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        if (IsTemporary(name)) continue;
        auto bytes = engine::files::ReadBytes(path);
        if (!bytes || bytes.value().empty()) {
            broken.push_back(path + " (empty or unreadable)");
        } else if (name.ends_with(".json")) {
            const std::string text(bytes.value().begin(), bytes.value().end());
            if (nlohmann::json::parse(text, nullptr, false).is_discarded())
                broken.push_back(path + " (not JSON)");
        } else if (name.ends_with(".png") || name.ends_with(".jpg")) {
            if (!engine::Texture2D::LoadImage(bytes.value()))
                broken.push_back(path + " (not a picture)");
        }
    }
    return broken;
}

std::vector<std::string> Temporaries(const std::string& root) {
    std::vector<std::string> found;
    if (!fs::exists(root)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (IsTemporary(entry.path().filename().string())) found.push_back(entry.path().string());
    return found;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The demo content, made once for every test here.
class StartupFaults : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        content_ = new sctest::TempDir();
        auto made = e2e::Run(sctest::BinaryDir() + "/tools/spherecast-demo-content",
                             {"--out", *content_ / "content"}, content_->path());
        ASSERT_EQ(made.status, 0) << made.err;
    }
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(engine::files::CreateDirectories(data).ok());
        ASSERT_TRUE(engine::files::WriteText(data + "/config.json", kConfig).ok());
        // Nothing listens on port 1: the content server is down.
        ASSERT_TRUE(engine::files::WriteText(down, R"({"notif_register": "", "cms_host":)"
                                                   R"( "http://127.0.0.1:1/", "movie_list":)"
                                                   R"( "api/movie_list"})")
                        .ok());
    }

    // Starts the reference server on the demo content; the host settings that name it.
    void StartServer(const std::string& broker = "") {
        ASSERT_TRUE(engine::files::CreateDirectories(dir / "server").ok());
        ASSERT_TRUE(server.Start(
            sctest::BinaryDir() + "/server/spherecast-server",
            {"--content", *content_ / "content", "--port", "0", "--db", dir / "server/reg.sqlite3"},
            dir / "server"));
        const int port = e2e::WaitForServerPort(server, 60);
        ASSERT_GT(port, 0) << server.Stderr();
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        std::string hosts = "{\"notif_register\": \"" + base + "api/register\", \"cms_host\": \"" +
                            base + "\", \"movie_list\": \"api/movie_list\"";
        if (!broker.empty()) hosts += ", \"push_broker\": \"" + broker + "\"";
        ASSERT_TRUE(engine::files::WriteText(up, hosts + "}\n").ok());
    }

    std::vector<std::string> Args(const std::string& hosts, const std::string& scriptText) {
        const std::string script = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(script, scriptText).ok());
        engine::files::DeleteFile(logPath);
        return {"--headless", "--script",        script, "--data",     data,   "--cache",
                cache,        "--host-settings", hosts,  "--log-file", logPath};
    }
    e2e::RunResult Run(const std::string& hosts, const std::string& scriptText) {
        return e2e::Run(e2e::SpherecastBinary(), Args(hosts, scriptText), dir.path());
    }
    std::string Log() const { return e2e::ReadFile(logPath); }
    // Polls the log of a running child until it holds part (count times) or the child ends.
    bool WaitForLog(e2e::ChildProcess& child, const std::string& part, size_t count = 1,
                    double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Count(Log(), part) >= count) return true;
            if (!child.running() || child.Wait(0)) return Count(Log(), part) >= count;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static sctest::TempDir* content_;
    sctest::TempDir dir;
    std::string data = dir / "data";
    std::string cache = dir / "cache";
    std::string logPath = dir / "log.txt";
    std::string up = dir / "hosts_up.json";
    std::string down = dir / "hosts_down.json";
    e2e::ChildProcess server;
};

sctest::TempDir* StartupFaults::content_ = nullptr;

TEST_F(StartupFaults, ServerDownWithoutACachedCatalogueShowsTheNetworkErrorOverAnEmptyMenu) {
    auto run = Run(down, std::string(kToMenu) +
                             "touch-button AppMain/Canvas/Dialog/OK\nwait 1\nlist-buttons\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    const size_t first = log.find("buttons listed:");
    ASSERT_NE(first, std::string::npos) << log;
    const std::string before = log.substr(0, first), after = log.substr(first);
    EXPECT_THAT(before, HasSubstr(kDialogOk)) << "the network error message is up";
    EXPECT_EQ(Count(before, kThumbnail), 0u) << "no catalogue, no thumbnails";
    EXPECT_THAT(before, HasSubstr("button Stage/StageMenu/BtnSetting yaw "));
    // Answered, the message goes and the menu's own buttons stay.
    EXPECT_THAT(after, Not(HasSubstr(kDialogOk)));
    EXPECT_THAT(after, HasSubstr("button Stage/StageMenu/BtnSetting yaw "));
    EXPECT_THAT(after, HasSubstr("button Stage/StageMenu/BtnTutorial yaw "));

    EXPECT_FALSE(engine::files::PathExists(data + "/movie_list.json"))
        << "a failed load writes no offline copy";
    EXPECT_THAT(BrokenFiles(data), ::testing::IsEmpty());
    EXPECT_THAT(BrokenFiles(cache), ::testing::IsEmpty());
    EXPECT_THAT(Temporaries(data), ::testing::IsEmpty());
    EXPECT_THAT(Temporaries(cache), ::testing::IsEmpty());
}

TEST_F(StartupFaults, ServerDownWithACachedCatalogueShowsTheCachedListAndKeepsTheCopy) {
    // A first run with the server up leaves the offline copy and the thumbnails.
    ASSERT_NO_FATAL_FAILURE(StartServer());
    auto first = Run(up, std::string(kToMenu) + "quit\n");
    ASSERT_EQ(first.status, 0) << first.err << Log();
    EXPECT_EQ(Count(Log(), kThumbnail), 6u) << Log();
    server.Signal(SIGTERM);
    server.Wait(30);
    const std::string copy = e2e::ReadFile(data + "/movie_list.json");
    ASSERT_FALSE(copy.empty());
    const std::vector<std::string> thumbs = engine::files::ListFiles(cache + "/thumb");
    ASSERT_FALSE(thumbs.empty());

    auto run = Run(down, std::string(kToMenu) + "quit\n");
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("Couldn't connect to server")) << "the server was really down";
    EXPECT_EQ(Count(log, kThumbnail), 6u) << "the cached catalogue's first page";
    // The offline copy for the same language and region makes the load a success: no message.
    EXPECT_THAT(log, Not(HasSubstr(kDialogOk)));
    EXPECT_EQ(e2e::ReadFile(data + "/movie_list.json"), copy) << "a failed load keeps the copy";
    EXPECT_EQ(engine::files::ListFiles(cache + "/thumb"), thumbs);
    EXPECT_THAT(BrokenFiles(data), ::testing::IsEmpty());
    EXPECT_THAT(BrokenFiles(cache), ::testing::IsEmpty());
    EXPECT_THAT(Temporaries(data), ::testing::IsEmpty());
    EXPECT_THAT(Temporaries(cache), ::testing::IsEmpty());
}

// The store as a start leaves it, plus an entry whose movie is gone, so every start rewrites
// movie_files.json.
void AddMissingEntry(const std::string& storePath) {
    nlohmann::json store = nlohmann::json::parse(e2e::ReadFile(storePath), nullptr, false);
    ASSERT_FALSE(store.is_discarded()) << storePath;
    store["movie_file"].push_back({{"thumb", "gone.png"},
                                   {"movie", "gone.mp4"},
                                   {"lang_type", 1},
                                   {"region_type", 0},
                                   {"category_id", 1},
                                   {"is_custom_movie", false}});
    ASSERT_TRUE(engine::files::WriteText(storePath, store.dump()).ok());
}

TEST_F(StartupFaults,
       SigkillDuringStartUpWritesLeavesEveryStoredFileWholeAndTheNextStartReconciles) {
    sctest::MosquittoBroker broker;
    ASSERT_TRUE(broker.started()) << broker.error();
    ASSERT_NO_FATAL_FAILURE(StartServer(broker.address()));
    // A stored movie that must survive every kill, and a store that lists it.
    const std::string movies = cache + "/movie";
    ASSERT_TRUE(engine::files::CreateDirectories(movies).ok());
    ASSERT_TRUE(engine::files::WriteText(movies + "/kept.mp4", "kept movie").ok());
    ASSERT_TRUE(engine::files::WriteText(
                    data + "/movie_files.json",
                    R"({"movie_file": [{"thumb": "kept.png", "movie": "kept.mp4", "lang_type": 1,)"
                    R"( "region_type": 0, "category_id": 1, "is_custom_movie": false}]})")
                    .ok());

    // A normal start first: how many log lines a start-up takes to reach the menu.
    auto normal = Run(up, "wait-scene MovieMenu 60\nwait-log \"movie list shown\" 60\nquit\n");
    ASSERT_EQ(normal.status, 0) << normal.err << Log();
    const std::string normalLog = Log();
    const size_t shown = normalLog.find("movie list shown");
    ASSERT_NE(shown, std::string::npos) << normalLog;
    const size_t startLines = Count(normalLog.substr(0, shown), "\n") + 1;
    ASSERT_GT(startLines, 10u);
    ASSERT_NO_FATAL_FAILURE(AddMissingEntry(data + "/movie_files.json"));

    std::mt19937 random(20261223);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int kills = 0, rounds = 0;
    for (int round = 0; round < 100 && std::chrono::steady_clock::now() < deadline; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ++rounds;
        // Every other round the thumbnails are fetched again, and a stray movie waits to be
        // cleared, so the start-up has all of its writes to make.
        if (round % 2 == 0) engine::files::DeleteDirectory(cache + "/thumb");
        ASSERT_TRUE(engine::files::WriteText(movies + "/stray.mp4", "stray").ok());

        // Killed once the log has reached a random line of the start-up.
        const size_t killAt = std::uniform_int_distribution<size_t>(1, startLines)(random);
        {
            e2e::ChildProcess child;
            ASSERT_TRUE(child.Start(e2e::SpherecastBinary(),
                                    Args(up,
                                         "wait-scene MovieMenu 60\nwait-log \"movie list "
                                         "shown\" 60\nwait 30\n"),
                                    dir.path()));
            // A start that logs fewer lines than the first is killed once its menu is up.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < limit && child.running() && !child.Wait(0)) {
                const std::string log = Log();
                if (Count(log, "\n") >= killAt || log.find("movie list shown") != std::string::npos)
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            child.Signal(SIGKILL);
            auto status = child.Wait(30);
            ASSERT_TRUE(status.has_value());
            if (*status == 128 + SIGKILL) ++kills;
        }
        EXPECT_THAT(BrokenFiles(data), ::testing::IsEmpty()) << "killed at log line " << killAt;
        EXPECT_THAT(BrokenFiles(cache), ::testing::IsEmpty()) << "killed at log line " << killAt;

        // A normal start after it: into the menu with the catalogue, the store reconciled.
        auto next = Run(up, std::string(kToMenu) + "quit\n");
        ASSERT_EQ(next.status, 0) << "killed at log line " << killAt << "\n" << next.err << Log();
        const std::string log = Log();
        EXPECT_EQ(Count(log, kThumbnail), 6u) << log;
        EXPECT_EQ(e2e::ReadFile(movies + "/kept.mp4"), "kept movie");
        EXPECT_FALSE(engine::files::PathExists(movies + "/stray.mp4")) << "an unlisted movie goes";
        const std::string store = e2e::ReadFile(data + "/movie_files.json");
        EXPECT_THAT(store, HasSubstr("\"kept.mp4\""));
        EXPECT_THAT(store, Not(HasSubstr("gone.mp4"))) << "an entry without its movie goes";
        EXPECT_THAT(BrokenFiles(data), ::testing::IsEmpty());
        EXPECT_THAT(BrokenFiles(cache), ::testing::IsEmpty());
        EXPECT_THAT(Temporaries(data), ::testing::IsEmpty());
        EXPECT_THAT(Temporaries(cache), ::testing::IsEmpty());
        for (const char* file : {"config.json", "movie_list.json", "movie_files.json"})
            EXPECT_TRUE(engine::files::FileExists(data + "/" + file)) << file;
        if (HasFailure()) break;
        ASSERT_NO_FATAL_FAILURE(AddMissingEntry(data + "/movie_files.json"));
    }
    RecordProperty("rounds", rounds);
    RecordProperty("kills", kills);
    std::cout << kills << " start-ups killed in " << rounds << " rounds\n";
    EXPECT_GE(kills, 1) << "no run was killed before it ended";
}

TEST_F(StartupFaults, TheBrokerGoingAwayAndComingBackInTheMenuResubscribesAndDeliversAgain) {
    sctest::MosquittoBroker broker;
    ASSERT_TRUE(broker.started()) << broker.error();
    ASSERT_NO_FATAL_FAILURE(StartServer(broker.address()));
    e2e::ChildProcess app;
    ASSERT_TRUE(app.Start(
        e2e::SpherecastBinary(),
        Args(up, std::string(kToMenu) + "wait-log \"Received a new message from: news-desk\" 60\n"
                                        "expect-scene MovieMenu\nlist-buttons\nquit\n"),
        dir.path()));
    ASSERT_TRUE(WaitForLog(app, "movie list shown")) << Log();
    ASSERT_TRUE(WaitForLog(app, "push: the broker confirmed")) << Log();

    broker.Stop();
    ASSERT_TRUE(WaitForLog(app, "push: lost the broker")) << "the outage is noticed\n" << Log();
    ASSERT_TRUE(broker.Start()) << broker.error();
    // On the way back the whole wanted set is subscribed again.
    ASSERT_TRUE(WaitForLog(app, "push: the broker confirmed", 2)) << Log();
    sctest::MqttPublisher publisher(broker.port());
    ASSERT_TRUE(
        publisher.Publish("spherecast/topics/en-us", "New movie", std::string("news-desk")));

    auto status = app.Wait(60);
    ASSERT_TRUE(status.has_value());
    const std::string log = Log();
    EXPECT_EQ(*status, 0) << log;
    EXPECT_THAT(log, HasSubstr("Received a new message from: news-desk"));
    EXPECT_EQ(Count(log, "push: lost the broker") + Count(log, "push: cannot reach the broker") +
                  Count(log, "push: cannot connect to the broker"),
              1u)
        << "one warning per outage";
    // Still the menu with its list after it all: the last listing, which follows the message
    // (the first listing may come after it too when the run's frames are slow).
    const size_t end = log.rfind("buttons listed:");
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(log.find("Received a new message"), end);
    const size_t before = log.rfind("buttons listed:", end - 1);
    const size_t start = before == std::string::npos ? 0 : before;
    const std::string last = log.substr(start, end - start);
    EXPECT_EQ(Count(last, kThumbnail), 6u) << last;
    EXPECT_THAT(BrokenFiles(data), ::testing::IsEmpty());
    EXPECT_THAT(Temporaries(data), ::testing::IsEmpty());
}

}  // namespace
