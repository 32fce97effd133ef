/*
 * Keeps registration reports in one SQLite table, over a connection that Open creates and the
 * destructor closes. Open prepares the folder, the file and the table in that order; a failure on
 * the way closes what was opened and returns null with error set. Record then writes each report
 * with a single insert-or-update statement, holding _mutex from preparing it to reading its
 * result.
 */
#include "server/registration_store.h"

#include <sqlite3.h>

#include <system_error>

namespace server {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registrations ("
    " uid TEXT PRIMARY KEY NOT NULL,"
    " provider TEXT NOT NULL,"
    " rid TEXT NOT NULL,"
    " lang TEXT NOT NULL,"
    " region TEXT NOT NULL,"
    " timezone INTEGER,"
    " first_received_at INTEGER NOT NULL,"
    " received_at INTEGER NOT NULL,"
    " report_count INTEGER NOT NULL DEFAULT 1);";

// ?7 fills both times of a new row, and report_count starts from its default of 1. For a known uid
// the update leaves first_received_at out, so it keeps its value: reports at 100 and 250 end as
// 100, 250 and a count of 2.
constexpr const char* kUpsert =
    "INSERT INTO registrations"
    " (uid, provider, rid, lang, region, timezone, first_received_at, received_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"
    " ON CONFLICT(uid) DO UPDATE SET"
    " provider = excluded.provider, rid = excluded.rid, lang = excluded.lang,"
    " region = excluded.region, timezone = excluded.timezone,"
    " received_at = excluded.received_at, report_count = report_count + 1;";

// Finalises a prepared statement on every path out of Record.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The data pointer of an empty string is not null, so it is stored as empty text and satisfies
    // NOT NULL. SQLITE_TRANSIENT makes SQLite copy the bytes.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<RegistrationStore> RegistrationStore::Open(const std::filesystem::path& file,
                                                           std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "registration database folder " + file.parent_path().string() + ": " + ec.message();
        return nullptr;
    }
    sqlite3* db = nullptr;
    int opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and must be closed after
        // the message is copied.
        error = "registration database " + file.string() + ": " +
                (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "registration database " + file.string() + ": " +
                (message ? message : "cannot create the table");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<RegistrationStore>(new RegistrationStore(db, file));
}

RegistrationStore::~RegistrationStore() {
    // sqlite3_close refuses while a statement is open, so Record has to finalise its own before it
    // returns.
    sqlite3_close(_db);
}

bool RegistrationStore::Record(const RegistrationReport& report, std::int64_t receivedAt,
                               std::string& error) {
    std::lock_guard lock(_mutex);
    // Declared after the lock, so it is finalised before the mutex is released.
    Statement statement;
    if (sqlite3_prepare_v2(_db, kUpsert, -1, &statement.handle, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    BindText(statement.handle, 1, report.uid);
    BindText(statement.handle, 2, report.provider);
    BindText(statement.handle, 3, report.rid);
    BindText(statement.handle, 4, report.lang);
    BindText(statement.handle, 5, report.region);
    if (report.timezone) {
        sqlite3_bind_int(statement.handle, 6, *report.timezone);
    } else {
        sqlite3_bind_null(statement.handle, 6);
    }
    sqlite3_bind_int64(statement.handle, 7, receivedAt);
    if (sqlite3_step(statement.handle) != SQLITE_DONE) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    return true;
}

}  // namespace server
