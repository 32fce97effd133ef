#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/registration_report.h"

struct sqlite3;

namespace server {

// The registration reports in an SQLite file: one row per uid, replaced by each new report,
// with the time of the first and the latest report. Safe to use from several threads.
class RegistrationStore {
  public:
    // Creates the file, its folder and the table when missing; nothing, with error, on failure.
    static std::unique_ptr<RegistrationStore> Open(const std::filesystem::path& file,
                                                   std::string& error);
    ~RegistrationStore();
    RegistrationStore(const RegistrationStore&) = delete;
    RegistrationStore& operator=(const RegistrationStore&) = delete;

    // Stores a report received at receivedAt (Unix seconds); false, with error, on failure.
    bool Record(const RegistrationReport& report, std::int64_t receivedAt, std::string& error);

    const std::filesystem::path& file() const { return _file; }

  private:
    RegistrationStore(sqlite3* db, std::filesystem::path file) : _db(db), _file(std::move(file)) {}

    sqlite3* _db;
    std::filesystem::path _file;
    std::mutex _mutex;
};

}  // namespace server
