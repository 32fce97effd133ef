#pragma once
// What the server is told on its command line: folder, address, port, database, limits.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "server/connection_loop.h"

namespace server {

// Addresses below the base address; the packed host settings name the same ones.
inline constexpr std::string_view kCatalogueRoute = "/api/movie_list";
inline constexpr std::string_view kRegisterRoute = "/api/register";

// The registration database's place inside the content folder when none is given; hidden, so
// it is never served.
inline constexpr std::string_view kDefaultDatabase = ".spherecast/registrations.sqlite3";

struct ServerOptions {
    std::filesystem::path contentDir;
    std::string bindAddress = "127.0.0.1";
    int port = 8765;                     // 0 picks a free port
    std::filesystem::path databaseFile;  // empty: kDefaultDatabase inside contentDir
    // A "postgresql://" address: registrations go to that database instead of a file.
    std::string databaseAddress;
    ConnectionLimits limits;  // time limits, sizes, connections per client
};

}  // namespace server
