// Registration reports posted to the content server and read back from its SQLite file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "running_server.h"
#include "temp_folder.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// The five strings come first and in the order of the SELECT in ReadRows, because that function
// fills them by position with a braced list; moving a member would put values in the wrong field.
// The timezone is optional so that a NULL column stays distinct from a stored 0.
struct Row {
    std::string uid, provider, rid, lang, region;
    std::optional<long long> timezone;
    long long firstReceivedAt = 0;
    long long receivedAt = 0;
    long long reportCount = 0;
};

// SQLite returns a null pointer for a NULL column, and a std::string must not be built from one,
// so NULL reads as an empty string here. The text is copied at once because SQLite's pointer holds
// only until the next step or the finalize.
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Every row, read with a connection of the test's own.
std::vector<Row> ReadRows(const fs::path& database) {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    // Opening read-only never creates the file, so a missing database is reported as a failure
    // instead of reading as an empty one. SQLite usually hands back a handle even when the open
    // fails, which is why the failure branch closes it too.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << database;
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // Sorting by uid gives the tests fixed positions: "device 1" comes before "device2" because a
    // space sorts below the digit 2.
    sqlite3_prepare_v2(db,
                       "SELECT uid, provider, rid, lang, region, timezone, first_received_at,"
                       " received_at, report_count FROM registrations ORDER BY uid",
                       -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        Row row{Text(statement, 0), Text(statement, 1), Text(statement, 2), Text(statement, 3),
                Text(statement, 4)};
        // The type has to be asked for first: sqlite3_column_int64 turns NULL into 0, which would
        // look like a real timezone of 0.
        if (sqlite3_column_type(statement, 5) != SQLITE_NULL) {
            row.timezone = sqlite3_column_int64(statement, 5);
        }
        row.firstReceivedAt = sqlite3_column_int64(statement, 6);
        row.receivedAt = sqlite3_column_int64(statement, 7);
        row.reportCount = sqlite3_column_int64(statement, 8);
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Whole seconds since the epoch, the unit in which the tests compare the stored receive times. The
// fraction is cut off, so two calls close together often give the same value.
long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(ServerRegistration, StoresOneRowPerDeviceAndUpdatesIt) {
    TempFolder temp;
    RunningServer server(OptionsFor(temp.path()));
    const std::string url = server.base() + "api/register";
    // Taken before the first post, so that the stored time must lie between this value and a
    // second reading made after the reply.
    const long long before = Now();

    // The escapes show that values are decoded exactly once: %20 becomes a space, and %2B becomes
    // a plus sign that must not then be turned into a space, so tok%2Ben is stored as "tok+en".
    HttpReply first = Post(url,
                           "uid=device%201&provider=broker&rid=tok%2Ben&lang=en&region=us"
                           "&timezone=-5");
    EXPECT_EQ(first.status, 200);
    // The server is still running here. The row must already be committed when the reply arrives,
    // since this separate connection sees committed data only.
    std::vector<Row> rows = ReadRows(server.server().databaseFile());
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].uid, "device 1");
    EXPECT_EQ(rows[0].provider, "broker");
    EXPECT_EQ(rows[0].rid, "tok+en");
    EXPECT_EQ(rows[0].lang, "en");
    EXPECT_EQ(rows[0].region, "us");
    EXPECT_EQ(rows[0].timezone, -5);
    EXPECT_GE(rows[0].receivedAt, before);
    EXPECT_LE(rows[0].receivedAt, Now());
    EXPECT_EQ(rows[0].reportCount, 1);

    // The same device reports a new token and region: its row is replaced, not added.
    EXPECT_EQ(Post(url,
                   "uid=device%201&provider=broker&rid=second&lang=en&region=other"
                   "&timezone=9")
                  .status,
              200);
    // An empty timezone is accepted and stored as NULL, unlike the malformed values in the next
    // test, which are refused.
    EXPECT_EQ(Post(url, "uid=device2&provider=broker&rid=t2&lang=sc&region=other&timezone=").status,
              200);
    rows = ReadRows(server.server().databaseFile());
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].uid, "device 1");
    EXPECT_EQ(rows[0].rid, "second");
    EXPECT_EQ(rows[0].region, "other");
    EXPECT_EQ(rows[0].timezone, 9);
    EXPECT_EQ(rows[0].reportCount, 2);
    // Equality is allowed because both reports can arrive within the same second.
    EXPECT_LE(rows[0].firstReceivedAt, rows[0].receivedAt);
    EXPECT_EQ(rows[1].uid, "device2");
    EXPECT_EQ(rows[1].timezone, std::nullopt);

    // The default database lives in a hidden folder of the content folder, and only its owner
    // may read it.
    EXPECT_EQ(fs::canonical(server.server().databaseFile()),
              fs::canonical(temp.path() / ".spherecast/registrations.sqlite3"));
    // The mask leaves out the set-user-ID, set-group-ID and sticky bits, and the comparison is
    // exact: one extra bit for group or others fails it, and so does a missing owner bit.
    EXPECT_EQ(fs::status(server.server().databaseFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The folder also carries the owner's execute bit, without which the owner could not reach the
    // files in it.
    EXPECT_EQ(fs::status(temp.path() / ".spherecast").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST(ServerRegistration, RefusesMalformedReportsWithoutStoringThem) {
    TempFolder temp;
    RunningServer server(OptionsFor(temp.path()));
    const std::string url = server.base() + "api/register";
    // An empty contentType means that Post is called without that argument and uses its own
    // default.
    struct Case {
        std::string body;
        std::string contentType;
        long status;
    };
    const std::vector<Case> cases = {
        {"provider=broker&rid=t&lang=en&region=us&timezone=1", "", 400},
        {"uid=&provider=broker&rid=t&lang=en&region=us&timezone=1", "", 400},
        {"uid=d&timezone=east", "", 400},
        {"uid=d&timezone=99", "", 400},
        {"uid=d&timezone=1.5", "", 400},
        {"uid=d&lang=" + std::string(100, 'e'), "", 400},
        {"uid=a%00b&rid=t", "", 400},
        {"uid=d&rid=t%00oken", "", 400},
        // Bytes that are not UTF-8 text: PostgreSQL would refuse them, so SQLite must too.
        {"uid=m%AD2&rid=t", "", 400},
        {"uid=d&rid=%C0%AF", "", 400},           // an overlong "/"
        {"uid=d&provider=%ED%A0%80", "", 400},   // a surrogate
        {"uid=d&region=%F4%90%80%80", "", 400},  // past U+10FFFF
        {"uid=d&lang=%E2%82", "", 400},          // cut short
        {"uid=d&x%FF=1", "", 400},               // in a key
        {"{\"uid\":\"d\"}", "application/json", 415},
        {"--b\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\nd\r\n--b--\r\n",
         "multipart/form-data; boundary=b", 415},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        HttpReply reply =
            c.contentType.empty() ? Post(url, c.body) : Post(url, c.body, c.contentType);
        EXPECT_EQ(reply.status, c.status);
    }
    // One look after the loop covers every case above: the database began empty in a new folder,
    // so any row found here would come from a report that should have been refused.
    EXPECT_TRUE(ReadRows(server.server().databaseFile()).empty());
    EXPECT_EQ(Get(url).status, 404);  // a GET is not a report
}

// Any well-formed UTF-8 is stored as it was sent, up to the last code point.
TEST(ServerRegistration, StoresUtf8TextAsSent) {
    TempFolder temp;
    RunningServer server(OptionsFor(temp.path()));
    const std::string url = server.base() + "api/register";
    // The escapes cover sequences of two, three and four bytes. The last one, F4 8F BF BF, is
    // U+10FFFF, directly below the F4 90 80 80 that the malformed cases expect to be refused.
    EXPECT_EQ(Post(url,
                   "uid=d%C3%A9vice&provider=%E2%82%AC&rid=%F0%9F%9A%97%F4%8F%BF%BF"
                   "&lang=zh&region=%E5%8F%B0")
                  .status,
              200);
    std::vector<Row> rows = ReadRows(server.server().databaseFile());
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].uid, "d\xC3\xA9vice");
    EXPECT_EQ(rows[0].provider, "\xE2\x82\xAC");
    EXPECT_EQ(rows[0].rid, "\xF0\x9F\x9A\x97\xF4\x8F\xBF\xBF");
    EXPECT_EQ(rows[0].region, "\xE5\x8F\xB0");
}

TEST(ServerRegistration, UsesTheGivenDatabaseFile) {
    TempFolder temp;
    fs::create_directory(temp.path() / "content");
    server::ServerOptions options = OptionsFor(temp.path() / "content");
    options.databaseFile = temp.path() / "elsewhere/reports.db";
    // An existing file that others could read is narrowed to its owner.
    WriteFile(options.databaseFile, "");
    // The mode is widened before the server is constructed, so the check that follows sees what
    // startup did to a file that already existed. The file is empty, which SQLite accepts as a
    // database without tables.
    fs::permissions(options.databaseFile, fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
    RunningServer server(options);
    // Checked before any report is posted: the narrowing must not wait for the first write.
    EXPECT_EQ(fs::status(options.databaseFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(Post(server.base() + "api/register", "uid=d&rid=t").status, 200);
    std::vector<Row> rows = ReadRows(options.databaseFile);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].uid, "d");
    // Naming a database elsewhere must leave the content folder untouched, without even an empty
    // hidden folder.
    EXPECT_FALSE(fs::exists(temp.path() / "content/.spherecast"));
}

}  // namespace
}  // namespace servertest
