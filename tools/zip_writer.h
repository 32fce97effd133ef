#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace demo {

// One file of a zip archive: its name inside the archive and either its text or the file on
// disk that holds its bytes.
struct ZipEntry {
    std::string name;
    std::string text;
    std::filesystem::path source;  // used when not empty
};

// Writes a zip archive with the entries at its top level. Movies are stored, not deflated (they
// are compressed already); text is deflated. libzip writes a temporary file and renames it, so
// the archive appears whole or not at all. False, with error, on failure.
bool WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
              std::string& error);

}  // namespace demo
