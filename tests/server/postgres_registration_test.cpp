// Registration reports stored in PostgreSQL (--db postgresql://...), with a server that the
// test starts on loopback, shared by several content servers at once.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "http_fetch.h"
#include "postgres_cluster.h"
#include "running_server.h"
#include "temp_folder.h"

namespace servertest {
namespace {

// One line of the registrations table, in the column order of the query in ReadRows. The timezone
// is optional so that a database null stays distinct from an offset of 0.
struct Row {
    std::string uid, provider, rid, lang, region;
    std::optional<long long> timezone;
    long long firstReceivedAt = 0;
    long long receivedAt = 0;
    long long reportCount = 0;
};

// Reads the table over its own connection, so the tests check what is really in the database and
// not what a content server says about it. Failures are added to the running test and give an
// empty list.
std::vector<Row> ReadRows(const std::string& address) {
    std::vector<Row> rows;
    PGconn* conn = PQconnectdb(address.c_str());
    // PQconnectdb hands back an object even when connecting failed, so it still has to be released
    // with PQfinish.
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(conn);
        PQfinish(conn);
        return rows;
    }
    PGresult* result = PQexec(conn,
                              "SELECT uid, provider, rid, lang, region, timezone,"
                              " first_received_at, received_at, report_count"
                              " FROM registrations ORDER BY uid");
    // A failed query has no tuples, so the loop below does nothing and the cleanup still runs.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) ADD_FAILURE() << PQerrorMessage(conn);
    for (int i = 0; i < PQntuples(result); ++i) {
        // The values point into the result's memory; building the strings copies them before
        // PQclear frees it.
        Row row{PQgetvalue(result, i, 0), PQgetvalue(result, i, 1), PQgetvalue(result, i, 2),
                PQgetvalue(result, i, 3), PQgetvalue(result, i, 4)};
        // libpq returns an empty string for a null, and std::stoll would throw on that, so null is
        // asked for first.
        if (!PQgetisnull(result, i, 5)) row.timezone = std::stoll(PQgetvalue(result, i, 5));
        row.firstReceivedAt = std::stoll(PQgetvalue(result, i, 6));
        row.receivedAt = std::stoll(PQgetvalue(result, i, 7));
        row.reportCount = std::stoll(PQgetvalue(result, i, 8));
        rows.push_back(row);
    }
    PQclear(result);
    PQfinish(conn);
    return rows;
}

// Gives each test a new cluster and an empty content folder. The RunningServer objects are locals
// of the test bodies, so they are destroyed before the cluster they are connected to.
class PostgresRegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A machine without PostgreSQL skips these tests instead of failing them. A skip in SetUp
        // also keeps the test body from running.
        if (PostgresCluster::ProgramFolder().empty()) {
            GTEST_SKIP() << "PostgreSQL server programs (initdb, pg_ctl) are not installed "
                            "(scripts/setup installs them): PostgreSQL registrations not checked";
        }
        std::string error;
        ASSERT_TRUE(cluster.Start(error)) << error;
    }

    // May be called repeatedly: the servers built from it share one content folder and one
    // database.
    server::ServerOptions Options() {
        server::ServerOptions options = OptionsFor(content.path());
        options.databaseAddress = cluster.address();
        return options;
    }

    PostgresCluster cluster;
    TempFolder content;
};

// Follows one device through two reports, then checks a second device, refused input and text
// beyond ASCII. The uid identifies the row, and a later report replaces the other fields.
TEST_F(PostgresRegistrationTest, StoresOneRowPerDeviceAndUpdatesIt) {
    RunningServer server(Options());
    const std::string url = server.base() + "api/register";
    EXPECT_EQ(Post(url,
                   "uid=device%201&provider=broker&rid=tok%2Ben&lang=en&region=us"
                   "&timezone=-5")
                  .status,
              200);
    EXPECT_EQ(Post(url,
                   "uid=device%201&provider=broker&rid=second&lang=en&region=other"
                   "&timezone=9")
                  .status,
              200);
    // A timezone that is present but empty is accepted and must arrive as null, which the check on
    // rows[1] confirms.
    EXPECT_EQ(Post(url, "uid=device2&provider=broker&rid=t2&lang=sc&region=other&timezone=").status,
              200);
    // Refused reports are not stored, here as in SQLite.
    EXPECT_EQ(Post(url, "uid=a%00b&rid=t").status, 400);
    // This report lacks nothing but a sensible timezone: 99 is out of range, where the -5 and 9
    // above are accepted.
    EXPECT_EQ(Post(url, "uid=d&timezone=99").status, 400);
    EXPECT_EQ(Post(url, "uid=m%AD2&rid=t").status, 400);  // not UTF-8: refused, not a 500
    // C0 AF is an overlong spelling of "/", which UTF-8 forbids although the bytes look like a
    // two-byte sequence.
    EXPECT_EQ(Post(url, "uid=d&rid=%C0%AF").status, 400);

    std::vector<Row> rows = ReadRows(cluster.address());
    // Five reports were sent for other devices or refused, yet only two rows may exist, so a
    // refused report that left a row would show here. The assertion is fatal because the lines
    // below index into rows.
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].uid, "device 1");
    EXPECT_EQ(rows[0].provider, "broker");
    EXPECT_EQ(rows[0].rid, "second");
    EXPECT_EQ(rows[0].lang, "en");
    EXPECT_EQ(rows[0].region, "other");
    EXPECT_EQ(rows[0].timezone, 9);
    EXPECT_EQ(rows[0].reportCount, 2);
    // Equality is allowed, since both reports can arrive within the same unit of time.
    EXPECT_LE(rows[0].firstReceivedAt, rows[0].receivedAt);
    EXPECT_GT(rows[0].firstReceivedAt, 1600000000);
    EXPECT_EQ(rows[1].uid, "device2");
    EXPECT_EQ(rows[1].timezone, std::nullopt);
    // Well-formed UTF-8 is stored as sent, as in SQLite.
    EXPECT_EQ(Post(url, "uid=d%C3%A9vice&rid=%F0%9F%9A%97%F4%8F%BF%BF").status, 200);
    bool found = false;
    for (const Row& row : ReadRows(cluster.address())) {
        // Searched by uid and not by position, because the sort order of a non-ASCII name depends
        // on the database's collation.
        if (row.uid != "d\xC3\xA9vice") continue;
        found = true;
        // The rid holds a four-byte character and then U+10FFFF, the highest code point there is,
        // so the upper end of the valid range is covered.
        EXPECT_EQ(row.rid, "\xF0\x9F\x9A\x97\xF4\x8F\xBF\xBF");
    }
    EXPECT_TRUE(found);
    // Nothing is written into the content folder.
    EXPECT_FALSE(std::filesystem::exists(content.path() / ".spherecast"));
    EXPECT_TRUE(server.server().databaseFile().empty());
}

// Checks that no update is lost when two servers raise the counter of the same row at once. A read
// followed by a separate write could drop a report and leave the total below 100.
TEST_F(PostgresRegistrationTest, SeveralServersTakeReportsAtOnce) {
    RunningServer first(Options());
    RunningServer second(Options());
    // 4 clients, 25 reports each, over both servers and 5 devices: every report counts.
    std::vector<std::thread> clients;
    std::atomic<int> stored{0};
    for (int client = 0; client < 4; ++client) {
        // The client number is captured by value because the loop changes it while the threads
        // run; everything else outlives the threads and is shared by reference.
        clients.emplace_back([&, client] {
            for (int i = 0; i < 25; ++i) {
                // Client 0 starts with the first server and client 1 with the second, each
                // alternating from there. Device 0 gets reports i = 0, 5, 10, 15 and 20 from each
                // client, so both servers write to its row.
                RunningServer& server = (client + i) % 2 == 0 ? first : second;
                std::string body = "uid=device" + std::to_string(i % 5) + "&rid=r" +
                                   std::to_string(client) + "&lang=en&region=us";
                if (Post(server.base() + "api/register", body).status == 200) ++stored;
            }
        });
    }
    for (std::thread& client : clients) client.join();
    // Separates the two ways to fail: a refused request shows here, a lost count only in the total
    // below.
    EXPECT_EQ(stored.load(), 100);
    std::vector<Row> rows = ReadRows(cluster.address());
    ASSERT_EQ(rows.size(), 5U);
    long long total = 0;
    for (const Row& row : rows) total += row.reportCount;
    EXPECT_EQ(total, 100);
}

TEST_F(PostgresRegistrationTest, TheProgramNamesTheDatabaseWithoutItsPassword) {
    // Trust authentication ignores the password, so it only has to stay out of the output.
    std::string address = cluster.address();
    // The 11 characters of "spherecast@" are replaced by the user name with a password, giving an
    // address of the form user:password@host.
    address.replace(address.find("spherecast@"), 11, "spherecast:hunter2secret@");
    server::ServerOptions options = Options();
    options.databaseAddress = address;
    RunningServer server(options);
    const std::string described = server.server().DescribeDatabase();
    EXPECT_EQ(described.find("hunter2secret"), std::string::npos) << described;
    // The description must still name host and port, so returning an empty text would not pass.
    EXPECT_NE(described.find("127.0.0.1:" + std::to_string(cluster.port())), std::string::npos)
        << described;
    // A stored report shows that the password was removed only from the description and the
    // connection still works.
    EXPECT_EQ(Post(server.base() + "api/register", "uid=d&rid=t").status, 200);
}

// Uses no fixture and so no cluster, which lets it run where PostgreSQL's server programs are not
// installed.
TEST(PostgresRegistration, AnUnreachableDatabaseStopsTheStart) {
    TempFolder content;
    server::ServerOptions options = OptionsFor(content.path());
    // Port 1 on loopback: nothing listens there, so the connection is refused at once.
    options.databaseAddress = "postgresql://spherecast@127.0.0.1:1/postgres";
    std::string error;
    // The database has to be reached while opening: a null result with a message is expected, not
    // a server that fails at its first report.
    EXPECT_EQ(server::ContentServer::Open(options, {}, error), nullptr);
    EXPECT_NE(error.find("registration database"), std::string::npos) << error;
}

}  // namespace
}  // namespace servertest
