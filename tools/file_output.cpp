/*
 * Writes files so that a reader finds either the old content or the complete new one: the bytes go
 * to a partial file, which is then renamed over the target.
 */
#include "tools/file_output.h"

#include <cstdio>
#include <system_error>

namespace demo {

std::filesystem::path PartialPathFor(const std::filesystem::path& file) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "." + string (-Wrestrict).
    std::string name = ".";
    name += file.filename().string();
    name += ".partial";
    // The same folder keeps the rename within one file system; "movie/a.mp4" becomes
    // "movie/.a.mp4.partial".
    return file.parent_path() / name;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string& error) {
    std::filesystem::path partial = PartialPathFor(file);
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) {
        error = "cannot write " + partial.string();
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose flushes the last buffered bytes, so a full disk may show only here. It stands first
    // in the condition so that the file is closed even after a short write.
    written = std::fclose(out) == 0 && written;
    if (!written) {
        error = "cannot write " + partial.string();
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return MoveIntoPlace(partial, file, error);
}

bool MoveIntoPlace(const std::filesystem::path& partial, const std::filesystem::path& file,
                   std::string& error) {
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // The message is built before remove overwrites ec.
        error = "cannot move " + partial.string() + " to " + file.string() + ": " + ec.message();
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace demo
