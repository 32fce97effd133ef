/*
 * Maps request paths to regular files below one content folder. Open fixes the folder in canonical
 * form, Exclude names one file to keep out, and Resolve checks a path twice: first as text, then
 * as the real location after links are followed. Both checks share the same rule for a plain name.
 */
#include "server/content_root.h"

#include <system_error>

namespace server {
namespace {

namespace fs = std::filesystem;

// Only a leading dot counts: ".git" is refused, "a..b" passes.
bool IsPlainComponent(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;  // also "." and ".."
    for (char c : name) {
        if (c == '\0' || c == '\\') return false;
    }
    return true;
}

// Splits "/a/b" into components; an empty component ("//", a trailing "/") is refused.
bool SplitRequestPath(std::string_view path, fs::path& relative) {
    if (path.empty() || path.front() != '/') return false;
    path.remove_prefix(1);
    if (path.empty()) return false;
    while (true) {
        // For "/a/b" this takes "a", then "b", and ends as no slash is left. For "/a/" the second
        // name is empty and refused.
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!IsPlainComponent(name)) return false;
        relative /= fs::path(std::string(name));
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace

std::optional<ContentRoot> ContentRoot::Open(const fs::path& dir, std::string& error) {
    std::error_code ec;
    // Resolve compares paths as text, so the folder needs its links resolved too.
    fs::path canonical = fs::canonical(dir, ec);
    if (ec) {
        error = "content folder " + dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (!fs::is_directory(canonical, ec)) {
        error = "content folder " + dir.string() + " is not a folder";
        return std::nullopt;
    }
    return ContentRoot(canonical);
}

void ContentRoot::Exclude(const fs::path& file) {
    std::error_code ec;
    // Unlike canonical, this works for a file that does not exist yet.
    fs::path canonical = fs::weakly_canonical(file, ec);
    _excluded = ec ? file : canonical;
}

std::optional<fs::path> ContentRoot::Resolve(std::string_view requestPath) const {
    fs::path relative;
    if (!SplitRequestPath(requestPath, relative)) return std::nullopt;

    std::error_code ec;
    fs::path file = fs::canonical(_dir / relative, ec);
    if (ec) return std::nullopt;

    // Symbolic links are followed, so check where the file really is.
    fs::path inside = file.lexically_relative(_dir);
    if (inside.empty() || inside.is_absolute()) return std::nullopt;
    // A link leading out of the folder gives "..", which the leading dot rule refuses, as it does
    // a link to a hidden file.
    for (const fs::path& part : inside) {
        if (!IsPlainComponent(part.native())) return std::nullopt;
    }
    // The database and its journal files ("-journal", "-wal", "-shm").
    if (!_excluded.empty() && file.native().rfind(_excluded.native(), 0) == 0) return std::nullopt;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

}  // namespace server
