/*
 * Stores registration reports in a PostgreSQL table through libpq, one row per uid. Opening
 * connects and creates the table if needed, and only then is a store built around the connection.
 * All reports share that one connection, so Record takes them one at a time and reconnects when it
 * has broken.
 */
#include <libpq-fe.h>

#include <mutex>

#include "server/registration_store.h"

namespace server {
namespace {

// The same table as the SQLite store; times are 64-bit Unix seconds.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registrations ("
    " uid TEXT PRIMARY KEY NOT NULL,"
    " provider TEXT NOT NULL,"
    " rid TEXT NOT NULL,"
    " lang TEXT NOT NULL,"
    " region TEXT NOT NULL,"
    " timezone INTEGER,"
    " first_received_at BIGINT NOT NULL,"
    " received_at BIGINT NOT NULL,"
    " report_count INTEGER NOT NULL DEFAULT 1)";

// One statement, so reports of one uid from several server processes never lose a count.
constexpr const char* kUpsert =
    "INSERT INTO registrations"
    " (uid, provider, rid, lang, region, timezone, first_received_at, received_at)"
    " VALUES ($1, $2, $3, $4, $5, $6::integer, $7::bigint, $7::bigint)"
    " ON CONFLICT (uid) DO UPDATE SET"
    " provider = EXCLUDED.provider, rid = EXCLUDED.rid, lang = EXCLUDED.lang,"
    " region = EXCLUDED.region, timezone = EXCLUDED.timezone,"
    " received_at = EXCLUDED.received_at,"
    " report_count = registrations.report_count + 1";

std::string Trimmed(const char* message) {
    // Error texts from libpq end in a newline, which would otherwise break the log line or answer
    // they are put into.
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The address with its parts named but never the password, for logs.
std::string DescribeConnection(PGconn* conn) {
    std::string text = "postgresql://";
    const char* user = PQuser(conn);
    if (user && *user) text += std::string(user) + "@";
    const char* host = PQhost(conn);
    text += host ? host : "";
    const char* port = PQport(conn);
    if (port && *port) text += std::string(":") + port;
    text += "/";
    const char* db = PQdb(conn);
    text += db ? db : "";
    return text;
}

PGconn* Connect(const std::string& address) {
    // A server that never answers must not hang start-up; the address may set its own time.
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    // Later entries override earlier ones, and the final 1 in the call below makes libpq expand
    // dbname as a full address. A connect_timeout inside the address therefore replaces the 10
    // seconds given first.
    const char* values[] = {"10", address.c_str(), nullptr};
    return PQconnectdbParams(keywords, values, 1);
}

// Owns the connection and closes it on destruction. A libpq connection must not be used by two
// threads at once, hence the mutex around each report.
class PostgresStore : public RegistrationStore {
  public:
    // The description is built once here, so Describe needs neither the lock nor a working
    // connection.
    explicit PostgresStore(PGconn* conn) : _conn(conn), _description(DescribeConnection(conn)) {}
    ~PostgresStore() override { PQfinish(_conn); }

    bool Record(const RegistrationReport& report, std::int64_t receivedAt,
                std::string& error) override {
        std::lock_guard lock(_mutex);
        const std::string timezone = report.timezone ? std::to_string(*report.timezone) : "";
        const std::string received = std::to_string(receivedAt);
        // The order must match $1 to $7 in kUpsert. A null pointer is sent as SQL NULL, which is
        // how a missing timezone is stored; an empty string would fail the integer cast. The
        // pointers refer to the report and the two strings above, which must live until the call
        // returns.
        const char* values[7] = {
            report.uid.c_str(),    report.provider.c_str(),
            report.rid.c_str(),    report.lang.c_str(),
            report.region.c_str(), report.timezone ? timezone.c_str() : nullptr,
            received.c_str()};
        // One new connection when the old one broke (a restarted database server).
        for (int attempt = 0; attempt < 2; ++attempt) {
            // libpq notices a lost connection only when it is used. After a database restart the
            // first attempt typically fails and marks the connection bad, and the second resets it
            // here and sends the report again.
            if (PQstatus(_conn) != CONNECTION_OK) PQreset(_conn);
            PGresult* result =
                PQexecParams(_conn, kUpsert, 7, nullptr, values, nullptr, nullptr, 0);
            bool stored = PQresultStatus(result) == PGRES_COMMAND_OK;
            // Must be read before the next attempt, which replaces the message. If that attempt
            // succeeds, error still holds this text, so callers have to go by the return value.
            if (!stored) error = Trimmed(PQerrorMessage(_conn));
            PQclear(result);
            if (stored) return true;
            // The connection is fine, so the database refused the statement itself and sending it
            // again would not help.
            if (PQstatus(_conn) == CONNECTION_OK) return false;
        }
        return false;
    }

    std::string Describe() const override { return _description; }

  private:
    PGconn* _conn;
    std::string _description;
    std::mutex _mutex;
};

}  // namespace

bool IsPostgresAddress(const std::string& text) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is case-sensitive, and main takes text that fails it as a file name.
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::unique_ptr<RegistrationStore> OpenPostgresStore(const std::string& address,
                                                     std::string& error) {
    PGconn* conn = Connect(address);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        error = "registration database: " +
                (conn ? Trimmed(PQerrorMessage(conn)) : std::string("out of memory"));
        // A failed connection still owns memory and has to be finished; PQfinish accepts null as
        // well.
        PQfinish(conn);
        return nullptr;
    }
    // Several processes may create the table at the same moment; one of them wins.
    PGresult* created = PQexec(conn, kSchema);
    bool ok = PQresultStatus(created) == PGRES_COMMAND_OK;
    PQclear(created);
    // IF NOT EXISTS does not keep two simultaneous creations from colliding, and the loser gets an
    // error. Its second try then finds the table in place, so only a second failure is reported.
    if (!ok) {
        PGresult* again = PQexec(conn, kSchema);
        ok = PQresultStatus(again) == PGRES_COMMAND_OK;
        if (!ok) error = "registration database: " + Trimmed(PQerrorMessage(conn));
        PQclear(again);
    }
    if (!ok) {
        PQfinish(conn);
        return nullptr;
    }
    // Ownership of the connection passes to the store here; up to this point each failing path has
    // to finish it itself.
    return std::make_unique<PostgresStore>(conn);
}

}  // namespace server
