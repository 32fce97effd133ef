/*
 * These helpers check, fingerprint, read and compare files for a publish run. ResolveSource turns
 * a name from the description into a canonical path inside the source folder, reporting trouble as
 * one line in error, and takes its size and time from Stat. Filesystem calls here use error codes
 * rather than exceptions for expected failures.
 */
#include "tools/publish/source_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/publish/publish_record.h"

namespace publish {

namespace fs = std::filesystem;

std::string ErrorText(const std::error_code& ec) {
    return ec.message();
}

// An empty file counts as read: copying no characters sets the fail bit on out, not on in, so ok
// stays true and the result is "".
std::string ReadAll(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return out.str();
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream fa(a, std::ios::binary);
    std::ifstream fb(b, std::ios::binary);
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        // The last block is usually short, so only the bytes both reads delivered are compared;
        // the rest of each buffer is stale.
        if (fa.gcount() != fb.gcount() ||
            std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0) {
            return false;
        }
    }
    return fa.eof() && fb.eof();
}

std::string Folded(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "Clip.MP4" gives ".mp4"; a name without an extension gives "".
std::string LowerExtension(const std::string& name) {
    return Folded(fs::path(name).extension().string());
}

// Use out only after a true result, since a failing Stat leaves it partly filled. The
// canonicalSource argument must already be canonical, as it is compared as text.
bool ResolveSource(const fs::path& source, const fs::path& canonicalSource, const std::string& name,
                   const std::string& what, SourceFile& out, std::string& error) {
    const fs::path relative(name);
    const std::string shown = (source / relative).string();
    if (name.empty() || relative.is_absolute()) {
        error =
            source.string() + ": " + what + " \"" + name + "\" must be a path inside the folder";
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            error = shown + ": " + what + " leaves the source folder (\"..\")";
            return false;
        }
    }
    std::error_code ec;
    const fs::path path = source / relative;
    // symlink_status looks at the link itself, so a dangling link passes here and gets canonical's
    // own message below.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        error = shown + ": no such file (named as " + what + ")";
        return false;
    }
    const fs::path real = fs::canonical(path, ec);
    if (ec) {
        error = shown + ": " + ErrorText(ec);
        return false;
    }
    // The closing slash keeps a sibling out: "/movies-old/a.mp4" starts with "/movies" but not
    // with "/movies/".
    const std::string inside = canonicalSource.string() + "/";
    if (!real.string().starts_with(inside)) {
        error = shown + ": a link to " + real.string() + ", outside the source folder";
        return false;
    }
    if (!fs::is_regular_file(real, ec)) {
        error = shown + ": not a regular file";
        return false;
    }
    out.path = real;
    out.name = name;
    std::int64_t modified = 0;
    if (!Stat(real, out.size, modified)) {
        error = shown + ": cannot be read";
        return false;
    }
    // For example "a.mp4|1024|1700000000"; a change of name, size or modification time gives a
    // different fingerprint.
    out.fingerprint = name + "|" + std::to_string(out.size) + "|" + std::to_string(modified);
    return true;
}

fs::path FolderPath(const fs::path& folder) {
    fs::path path = folder.lexically_normal();
    // After normalizing, "content/" has no filename, so its parent "content" is returned; "/" is
    // its own parent and stays "/".
    if (path.has_filename() || !path.has_parent_path()) return path;
    return path.parent_path();
}

}  // namespace publish
