#pragma once
// Where registration reports are kept: a SQLite file or a PostgreSQL database.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/registration_report.h"

namespace server {

// Where registration reports are kept: one row per uid in the table "registrations", replaced
// by each new report, with the time of the first and the latest report. Safe to use from
// several threads.
class RegistrationStore {
  public:
    virtual ~RegistrationStore() = default;

    // Stores a report received at receivedAt (Unix seconds); false, with error, on failure.
    virtual bool Record(const RegistrationReport& report, std::int64_t receivedAt,
                        std::string& error) = 0;
    // Names the store for people: the file, or the database address without its password.
    virtual std::string Describe() const = 0;
    // The SQLite file, or empty for a database server.
    virtual std::filesystem::path file() const { return {}; }
};

// An SQLite file, readable and writable by its owner only. Creates the file, its folder and
// the table when missing; nothing, with error, on failure.
std::unique_ptr<RegistrationStore> OpenSqliteStore(const std::filesystem::path& file,
                                                   std::string& error);

// A PostgreSQL database through libpq, from a "postgresql://" or "postgres://" address. Creates
// the table when missing, so several server processes can share one database.
std::unique_ptr<RegistrationStore> OpenPostgresStore(const std::string& address,
                                                     std::string& error);

// True for an address that OpenPostgresStore takes.
bool IsPostgresAddress(const std::string& text);

}  // namespace server
