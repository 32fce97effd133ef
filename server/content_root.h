#pragma once
// The content folder, and the checks that turn a request path into one of its files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The content folder, and the only way a request path becomes a file: nothing outside the
// folder, nothing hidden (names starting with "."), only regular files.
class ContentRoot {
  public:
    // Nothing when dir is not an existing folder; error says why.
    static std::optional<ContentRoot> Open(const std::filesystem::path& dir, std::string& error);

    // The canonical file for a decoded request path such as "/thumb/a.png", or nothing when the
    // path is malformed, leaves the folder (also through symbolic links), names a hidden entry,
    // names the excluded file or is not a regular file.
    std::optional<std::filesystem::path> Resolve(std::string_view requestPath) const;

    // A file inside the folder that is never served (the registration database).
    void Exclude(const std::filesystem::path& file);

    const std::filesystem::path& dir() const { return _dir; }

  private:
    explicit ContentRoot(std::filesystem::path dir) : _dir(std::move(dir)) {}

    std::filesystem::path _dir;  // canonical
    std::filesystem::path _excluded;
};

}  // namespace server
