#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace demo {

// A hidden name beside file for writing it before it is renamed into place, so a reader never
// sees a half-written file and the server never serves one.
std::filesystem::path PartialPathFor(const std::filesystem::path& file);

// Writes bytes to the partial file and renames it over file. False, with error, on failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string& error);

// Renames a finished partial file into place. False, with error, on failure.
bool MoveIntoPlace(const std::filesystem::path& partial, const std::filesystem::path& file,
                   std::string& error);

}  // namespace demo
