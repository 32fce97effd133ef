/*
 * Sets up what a push registration test runs against and reads back what the run left behind. The
 * constructor starts the content server first, because WriteHostSettings needs its address. The
 * host settings and any config.json are written before StartApp, which builds the application in
 * the world. Tests then look from outside: at the server's database through Registrations, at the
 * application's files through ReadConfig and ReadToken, and at the order of log lines through
 * LogIndex. The notification setup lives outside the fixture, so it is reset when a test begins
 * and when it ends.
 */
#include "notify_fixture.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "app/core/app_main.h"
#include "app/templates/app_bootstrap.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "platform/push/desktop_push_client.h"
#include "server/content_server.h"

namespace notifytest {
namespace {
const char* const kTexts = R"({"data": [
  {"id": "error_network", "block": [{"lang": "en", "text": ["Network error."]}]}
]})";
}  // namespace

NotifyTest::NotifyTest() {
    Services::ResetNotification();
    engine::files::CreateDirectories(data / "spherecast");

    server::ServerOptions options;
    options.contentDir = content.path();
    // Port 0 lets the system pick a free port; the real one is known only through BaseAddress().
    options.port = 0;
    std::string error;
    server = server::ContentServer::Open(
        options, [](const std::string&) {}, error);
    // Later steps dereference server, so a failed start must stop the test here. A broker failure
    // below is only recorded, and construction goes on.
    if (!server) throw std::runtime_error("reference server did not start: " + error);
    server->RunInBackground();
    EXPECT_TRUE(broker.started()) << broker.error();
    hostSettings = assets / "host_settings_test.json";
}

NotifyTest::~NotifyTest() {
    // The world goes first, while the server, the broker and the folders still exist: members are
    // destroyed after this body. The empty world put back keeps the inherited pointer non-null for
    // the base class, whose destructor runs last.
    world.reset();
    Services::ResetNotification();
    world = std::make_unique<engine::World>();
}

void NotifyTest::WriteHostSettings(bool withBroker,
                                   const std::optional<std::string>& registerAddress) {
    const std::string base = server->BaseAddress();
    // The path is appended without a separator, so the base address has to end in a slash. Values
    // enter the JSON unescaped and must hold no quotes or backslashes.
    const std::string reg = registerAddress ? *registerAddress : base + "api/register";
    std::string json = "{\"notif_register\": \"" + reg + "\", \"cms_host\": \"" + base +
                       "\", \"movie_list\": \"api/movie_list\"";
    if (withBroker)
        json += ", \"push_broker\": \"" + broker.address() +
                "\", \"push_topic_prefix\": \"test/topics\"";
    json += "}";
    ASSERT_TRUE(engine::files::WriteText(hostSettings, json));
}

void NotifyTest::WriteConfig(const std::vector<std::string>& topics, int notifyState, int lang,
                             int region) {
    std::string list;
    // Topics a and b give "a", "b": the comma is added once the list has content. No topics give
    // an empty array.
    for (const std::string& topic : topics) list += (list.empty() ? "\"" : ", \"") + topic + "\"";
    const std::string json =
        "{\"version\": 1, \"lang\": " + std::to_string(lang) +
        ", \"region\": " + std::to_string(region) +
        ", \"lens\": 0, "
        "\"notifyState\": " +
        std::to_string(notifyState) +
        ", \"notifUserID\": \"\", \"notifRegisterID\": \"\", \"fcmTopics\": [" + list + "]}";
    ASSERT_TRUE(engine::files::WriteText(data / "spherecast/config.json", json));
}

void NotifyTest::StartApp(Services::PushClientFactory factory) {
    // Installed before the root is built. An empty factory selects the desktop client.
    Services::InstallNotification(
        factory ? std::move(factory)
                : Services::PushClientFactory(platform::DesktopPushClient::Create));
    Services::BootstrapOptions options;
    options.hostSettingsPath = hostSettings;
    options.languageSetting = kTexts;
    Services::BuildApplication(*world, options);
    ASSERT_NE(Services::AppMain::Origin(), nullptr);
    ASSERT_TRUE(StepUntil([] { return Services::AppMain::Origin()->startLoading(); }, 10));
}

void NotifyTest::NotificationInit() {
    Services::AppMain::Origin()->NotificationInit();
}

// Waits on the steady clock because the server works in the background in real time, not per
// frame. With 2 ms of sleep per round, the default 15 s allows at most 7500 rounds.
bool NotifyTest::StepUntilReal(const std::function<bool()>& pred, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        world->Step();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last frame picks up what arrived during the final sleep, and gives pred one check even
    // when seconds is 0.
    world->Step();
    return pred();
}

// Opens the file anew on each call, so polling sees fresh rows. A missing file, a failed open and
// a failed query all return an empty list, just like an empty table.
std::vector<Registration> NotifyTest::Registrations() const {
    std::vector<Registration> rows;
    const std::string file = server->databaseFile().string();
    if (!engine::files::FileExists(file)) return rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too;
        // closing null does nothing.
        sqlite3_close(db);
        return rows;
    }
    // The server may hold a lock while it writes; wait up to 2 s instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT uid, provider, rid, lang, region, timezone, report_count "
                           "FROM registrations ORDER BY uid",
                           -1, &statement, nullptr) == SQLITE_OK) {
        auto text = [statement](int column) {
            // The pointer is valid only until the next step, hence the copy. NULL becomes an empty
            // string.
            const unsigned char* value = sqlite3_column_text(statement, column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Registration row;
            row.uid = text(0);
            row.provider = text(1);
            row.rid = text(2);
            row.lang = text(3);
            row.region = text(4);
            // sqlite3_column_int turns NULL into 0, so the type check keeps "no timezone" apart
            // from a timezone of 0.
            if (sqlite3_column_type(statement, 5) != SQLITE_NULL)
                row.timezone = sqlite3_column_int(statement, 5);
            row.reportCount = sqlite3_column_int(statement, 6);
            rows.push_back(row);
        }
    }
    // The statement must be finalized before closing, or sqlite3_close refuses. After a failed
    // prepare it is null, which is harmless.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::optional<Registration> NotifyTest::RegistrationOf(const std::string& uid) const {
    for (const Registration& row : Registrations())
        if (row.uid == uid) return row;
    return std::nullopt;
}

std::string NotifyTest::ReadConfig() const {
    auto text = engine::files::ReadText(data / "spherecast/config.json");
    return text ? text.value() : std::string();
}

std::string NotifyTest::ReadToken() const {
    auto text = engine::files::ReadText(data / "spherecast/push_token");
    return text ? text.value() : std::string();
}

// Two indexes can be compared to check which message came first, but -1 sorts before every real
// index, so check that both were found.
int NotifyTest::LogIndex(const std::string& text) const {
    const std::vector<std::string> lines = log.Texts();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with(text)) return static_cast<int>(i);
    return -1;
}

}  // namespace notifytest
