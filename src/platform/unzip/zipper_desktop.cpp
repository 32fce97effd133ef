#include "platform/unzip/zipper_desktop.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Large reads and writes: the unpack is bound by the copy, not by per-call overhead.
constexpr size_t kBufferBytes = size_t{1} << 20;

struct Entry {
    zip_uint64_t index = 0;
    std::string path;  // relative, '/'-separated, no "." or empty components
    bool directory = false;
    zip_uint64_t size = 0;
};

struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

engine::Status Refuse(std::string_view name, std::string_view why) {
    return engine::Status::Fail("Refused archive entry '" + std::string(name) +
                                "': " + std::string(why));
}

// The entry's path inside the target, or nothing when it could land outside it. Backslashes count
// as separators here so that archives written on other systems cannot sneak ".." past the check.
std::optional<std::string> SafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // drive letter
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

engine::Status ListEntries(zip_t* za, const ZipLimits& limits, std::vector<Entry>& entries) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) return engine::Status::Fail("Unreadable archive");
    if (static_cast<uint64_t>(count) > limits.maxEntries) {
        return engine::Status::Fail("Archive has " + std::to_string(count) +
                                    " entries, more than " + std::to_string(limits.maxEntries));
    }
    uint64_t total = 0;
    entries.reserve(static_cast<size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return engine::Status::Fail("Unreadable archive entry " + std::to_string(i));
        }
        const std::string_view name = st.name;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            return Refuse(name, "encrypted");
        }
        Entry e;
        e.index = i;
        e.size = st.size;
        e.directory = name.back() == '/' || name.back() == '\\';

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, i, 0, &system, &attributes) != 0) {
            return Refuse(name, "unreadable attributes");
        }
        if (system == ZIP_OPSYS_UNIX) {
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) return Refuse(name, "symbolic link");
            if (type == S_IFDIR) e.directory = true;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return Refuse(name, "special file");
        }
        std::optional<std::string> path = SafeRelativePath(name);
        if (!path) return Refuse(name, "path leaves the target folder");
        if (path->empty() && !e.directory) return Refuse(name, "empty file name");
        e.path = std::move(*path);

        if (!e.directory) {
            if (e.size > limits.maxTotalBytes - total) {
                return engine::Status::Fail("Archive unpacks to more than " +
                                            std::to_string(limits.maxTotalBytes) + " bytes");
            }
            total += e.size;
        }
        entries.push_back(std::move(e));
    }
    return {};
}

engine::Status WriteAll(int fd, const char* data, size_t n, const std::string& path) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return engine::Status::Fail("Cannot write '" + path + "': " + std::strerror(errno));
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return {};
}

// Streams one entry to its end: libzip checks the CRC (and the size) only once the whole entry
// has been read, so a short read would let a corrupted entry through.
engine::Status ExtractFile(zip_t* za, const Entry& e, const std::string& out,
                           std::vector<char>& buffer) {
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) return Refuse(e.path, zip_strerror(za));
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        zip_fclose(zf);
        return engine::Status::Fail("Cannot create '" + out + "': " + std::strerror(errno));
    }
    engine::Status status;
    uint64_t written = 0;
    for (;;) {
        zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
        if (n < 0) {
            status = Refuse(e.path, zip_file_strerror(zf));
            break;
        }
        if (n == 0) break;
        written += static_cast<uint64_t>(n);
        if (written >
            e.size) {  // more data than the directory declared: the size cap would not hold
            status = Refuse(e.path, "larger than declared");
            break;
        }
        status = WriteAll(fd, buffer.data(), static_cast<size_t>(n), out);
        if (!status) break;
    }
    const int closeError = zip_fclose(zf);
    if (status && closeError != 0) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, closeError);
        status = Refuse(e.path, zip_error_strerror(&ze));
        zip_error_fini(&ze);
    }
    if (status && written != e.size) status = Refuse(e.path, "shorter than declared");
    if (::close(fd) != 0 && status)
        status = engine::Status::Fail("Cannot write '" + out + "': " + std::strerror(errno));
    return status;
}

engine::Status ExtractAll(zip_t* za, const std::vector<Entry>& entries, const std::string& root) {
    std::vector<char> buffer(kBufferBytes);
    std::error_code ec;
    for (const Entry& e : entries) {
        const std::string out = e.path.empty() ? root : root + "/" + e.path;
        if (e.directory) {
            fs::create_directories(out, ec);
            if (ec)
                return engine::Status::Fail("Cannot create folder '" + out + "': " + ec.message());
            continue;
        }
        fs::create_directories(fs::path(out).parent_path(), ec);
        if (ec)
            return engine::Status::Fail("Cannot create folder for '" + out + "': " + ec.message());
        if (engine::Status s = ExtractFile(za, e, out, buffer); !s) return s;
    }
    return {};
}

// Puts the finished folder at dirPath; an existing dirPath is swapped out and deleted only now.
engine::Status MoveIntoPlace(const std::string& tmp, const std::string& dirPath) {
    std::error_code ec;
    if (::rename(tmp.c_str(), dirPath.c_str()) == 0) return {};
    if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR && errno != EISDIR) {
        return engine::Status::Fail("Cannot move '" + tmp + "' to '" + dirPath +
                                    "': " + std::strerror(errno));
    }
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dirPath.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(tmp, ec);  // now holds the old contents
        return {};
    }
    // File systems without an exchange: move the old folder aside first.
    const std::string aside = tmp + ".old";
    if (::rename(dirPath.c_str(), aside.c_str()) != 0) {
        return engine::Status::Fail("Cannot replace '" + dirPath + "': " + std::strerror(errno));
    }
    if (::rename(tmp.c_str(), dirPath.c_str()) != 0) {
        const int err = errno;
        ::rename(aside.c_str(), dirPath.c_str());
        return engine::Status::Fail("Cannot move '" + tmp + "' to '" + dirPath +
                                    "': " + std::strerror(err));
    }
    fs::remove_all(aside, ec);
    return {};
}

}  // namespace

std::unique_ptr<IZipper> IZipper::MakeDefault() {
    return std::make_unique<DesktopZipper>();
}

engine::Status DesktopZipper::Unzip(const std::string& zipPath, const std::string& dirPath,
                                    const ZipLimits& limits) const {
    std::string target = dirPath;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    if (target.empty()) return engine::Status::Fail("No target folder");

    int error = 0;
    // No ZIP_CHECKCONS: it refuses archives written in streaming mode (sizes and CRC in a data
    // descriptor after each entry, zeros in the local header), which every standard reader
    // accepts. Names, types and sizes come from the central directory and are checked below, and
    // each entry's CRC and length are checked as it is read to its end.
    Archive za(zip_open(zipPath.c_str(), ZIP_RDONLY, &error));
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return engine::Status::Fail("Cannot open archive '" + zipPath + "': " + why);
    }
    std::vector<Entry> entries;
    if (engine::Status s = ListEntries(za.get(), limits, entries); !s) return s;

    std::error_code ec;
    const fs::path parent = fs::path(target).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec)
            return engine::Status::Fail("Cannot create folder '" + parent.string() +
                                        "': " + ec.message());
    }
    std::string tmp = target + ".unpacking-XXXXXX";
    if (!::mkdtemp(tmp.data())) {
        return engine::Status::Fail("Cannot create a folder beside '" + target +
                                    "': " + std::strerror(errno));
    }
    ::chmod(tmp.c_str(),
            0755);  // mkdtemp makes it private; the unpacked movie is an ordinary folder

    engine::Status status = ExtractAll(za.get(), entries, tmp);
    if (status) status = MoveIntoPlace(tmp, target);
    if (!status) fs::remove_all(tmp, ec);
    return status;
}

}  // namespace platform
