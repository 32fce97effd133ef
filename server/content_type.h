#pragma once
// Content-Type by file extension.

#include <filesystem>
#include <string>

namespace server {

// The Content-Type sent for a file, from its extension.
std::string ContentTypeFor(const std::filesystem::path& file);

}  // namespace server
