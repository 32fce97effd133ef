/*
 * Keeps registration reports in a SQLite file through a single connection. OpenSqliteStore
 * prepares the folder, narrows the file's mode, opens the database and creates the table, in that
 * order, and hands the open handle to a SqliteStore, which closes it. Record then runs one upsert
 * per report under a mutex, so threads share the handle in turn.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "server/registration_store.h"

namespace server {
namespace {

// An existing table is left as it is, so a column added here does not reach databases created
// earlier.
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

// The new row takes ?7 for both times. On a conflict first_received_at is not in the SET list and
// so keeps its value, while the bare report_count means the stored row's: a third report from one
// uid turns 2 into 3.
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
    // Stays null when preparing fails; sqlite3_finalize does nothing with a null handle.
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// SQLite copies the bytes, so text need not outlive the call. An empty string is bound as empty
// text rather than NULL, which the NOT NULL columns require. The cast to int fits the sizes
// ReadRegistrationForm lets through.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

class SqliteStore : public RegistrationStore {
  public:
    SqliteStore(sqlite3* db, std::filesystem::path file) : _db(db), _file(std::move(file)) {}
    // Closing needs every statement finalised, which Statement has done by the time a Record call
    // returns.
    ~SqliteStore() override { sqlite3_close(_db); }

    bool Record(const RegistrationReport& report, std::int64_t receivedAt,
                std::string& error) override;
    std::string Describe() const override { return _file.string(); }
    std::filesystem::path file() const override { return _file; }

  private:
    sqlite3* _db;
    std::filesystem::path _file;
    std::mutex _mutex;
};

// The reports name devices and their push tokens: only the owner may read them. A missing
// file is created with that mode (SQLite gives its journal files the same one); an existing
// one is narrowed to it.
bool MakePrivate(const std::filesystem::path& file, std::string& error) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, so the mode
    // change below cannot land on a link's target.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "registration database " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Drops the group and other bits and keeps the owner's: 0644 becomes 0600.
    if (ok && (info.st_mode & 077) != 0) ok = ::fchmod(fd, info.st_mode & 0700) == 0;
    if (!ok) error = "registration database " + file.string() + ": cannot make it private";
    ::close(fd);
    return ok;
}

}  // namespace

std::unique_ptr<RegistrationStore> OpenSqliteStore(const std::filesystem::path& file,
                                                   std::string& error) {
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!ec) {
            // Applies to a folder created here; one that already exists keeps its mode.
            std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all, ec);
        }
    }
    if (ec) {
        error = "registration database folder " + file.parent_path().string() + ": " + ec.message();
        return nullptr;
    }
    // Has to come before SQLite opens the file, which would otherwise create it with its own
    // default mode. Closing a second descriptor later would also drop the POSIX locks this process
    // holds on the file.
    if (!MakePrivate(file, error)) return nullptr;
    sqlite3* db = nullptr;
    int opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        error = "registration database " + file.string() + ": " +
                (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        // A failed open can still leave a handle to release, and its message must be read before
        // that.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to two seconds for another connection's lock instead of failing at once; set first
    // so that creating the table benefits too.
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "registration database " + file.string() + ": " +
                (message ? message : "cannot create the table");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteStore>(db, file);
}

bool SqliteStore::Record(const RegistrationReport& report, std::int64_t receivedAt,
                         std::string& error) {
    // Declared before the statement, so the statement is finalised while the lock is still held.
    // The lock also keeps sqlite3_errmsg, which belongs to the connection, from reporting another
    // thread's error.
    std::lock_guard lock(_mutex);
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
    // An upsert returns no rows, so SQLITE_DONE is the one success. Outside an explicit
    // transaction, the row is committed by then.
    if (sqlite3_step(statement.handle) != SQLITE_DONE) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    return true;
}

}  // namespace server
