/*
 * Wraps POSIX calls and std::filesystem so that system failures return as values. Reads go through
 * ReadText, which ReadBytes reuses, and writes share one loop that finishes partial writes.
 * WriteAtomic builds a temporary file beside its target and renames it into place, and
 * IsAtomicTempName recognises the names it uses, so the two must change together. The path helpers
 * at the end work on the text alone and don't touch the disk.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace engine::files {
namespace fs = std::filesystem;

namespace {
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Writes all of data to fd; false on any short or failed write.
bool WriteAll(int fd, std::string_view data) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. A signal
    // (EINTR) means try again, and a return of 0 counts as failure, since repeating it could spin
    // forever.
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string TempName(const std::string& path) {
    // One generator per thread needs no lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // A dot, 16 digits, ".part" and the terminator take 23 bytes.
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(rng()));
    return path + suffix;
}
}  // namespace

Result<std::string> ReadText(const std::string& path) {
    // O_NONBLOCK: a named pipe in place of a file must never hold the reader up waiting for a
    // writer. Whatever is not a regular file (a folder, a pipe, a device) is refused unread.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::Fail(Errno("cannot open", path));
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the answer is about the very file that
    // will be read.
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, so it is saved for the message.
        int err = errno;
        ::close(fd);
        errno = err;
        return Result<std::string>::Fail(Errno("cannot read", path));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result<std::string>::Fail("cannot read " + path + ": not a regular file");
    }
    std::string text;
    // The size is just a hint for the allocation. Reading goes on until read returns 0, so a file
    // that grows meanwhile, or reports size 0 as those in /proc do, is still read to its end.
    if (st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            errno = err;
            return Result<std::string>::Fail(Errno("cannot read", path));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

Result<std::vector<uint8_t>> ReadBytes(const std::string& path) {
    auto text = ReadText(path);
    if (!text) return Result<std::vector<uint8_t>>::Fail(text.error());
    return std::vector<uint8_t>(text.value().begin(), text.value().end());
}

Status WriteText(const std::string& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Fail(Errno("cannot create", path));
    bool ok = WriteAll(fd, text);
    int err = errno;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        errno = err;
        return Status::Fail(Errno("cannot write", path));
    }
    return {};
}

Status WriteAtomic(const std::string& path, std::string_view data, unsigned mode) {
    // The temporary name extends the target's path, which keeps both in one folder and so lets
    // rename replace the old file in a single step.
    std::string tmp = TempName(path);
    int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return Status::Fail(Errno("cannot create", tmp));
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    // A failed close counts as a failed write, but an earlier error keeps its own errno because it
    // is the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = err;
        return Status::Fail(Errno("cannot write", path));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        return Status::Fail(Errno("cannot replace", path));
    }
    std::string dir = DirectoryName(path);
    // A bare file name has an empty folder part, which means the current folder. Failing to open
    // or sync the folder isn't reported, as the file has been replaced by then.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);  // the rename is durable once the folder is synced
        ::close(dfd);
    }
    return {};
}

bool IsAtomicTempName(std::string_view name) {
    // "<name>.<16 hex digits>.part", as TempName makes them.
    constexpr std::string_view kSuffix = ".part";
    constexpr size_t kHex = 16;
    // The shortest match has one character before the dot: "a.0123456789abcdef.part" is 5 + 16 + 2
    // = 23 long. Uppercase digits are refused below because TempName prints lowercase.
    if (name.size() < kSuffix.size() + kHex + 2) return false;
    if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
    std::string_view digits = name.substr(name.size() - kSuffix.size() - kHex, kHex);
    if (name[name.size() - kSuffix.size() - kHex - 1] != '.') return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Status MakePrivateDirectory(const std::string& path) {
    if (Status made = CreateDirectories(path); !made) return made;
    // Set explicitly because the folder may have existed with wider permissions, and a new one
    // gets its mode from the umask.
    if (::chmod(path.c_str(), 0700) != 0) return Status::Fail(Errno("cannot protect", path));
    return {};
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    // Looks at a link itself instead of following it, so a dangling link exists here while
    // FileExists says false.
    return fs::exists(fs::symlink_status(path, ec));
}

Status CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error doesn't matter if the folder is there after all.
    if (ec && !DirectoryExists(path))
        return Status::Fail("cannot create " + path + ": " + ec.message());
    return {};
}

Status DeleteFile(const std::string& path) {
    std::error_code ec;
    // remove returns false without an error when nothing was there, so deleting a missing file
    // succeeds.
    if (!fs::remove(path, ec) && ec)
        return Status::Fail("cannot delete " + path + ": " + ec.message());
    return {};
}

Status DeleteDirectory(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) return Status::Fail("cannot delete " + path + ": " + ec.message());
    return {};
}

Status Move(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return {};
    // rename can't cross file systems. The source is removed only once the copy has succeeded; if
    // the copy fails, ec holds its error for the message below.
    if (ec == std::errc::cross_device_link) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (!ec) {
            fs::remove(from, ec);
            return {};
        }
    }
    return Status::Fail("cannot move " + from + " to " + to + ": " + ec.message());
}

Status Copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::Fail("cannot copy " + from + " to " + to + ": " + ec.message());
    return {};
}

int64_t FileSize(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(n);
}

namespace {
std::vector<std::string> List(const std::string& dir, bool wantDirs) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    // increment(ec) is used because ++ would throw. A folder that can't be opened gives an empty
    // list, and an error midway ends it with the names found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // Links aren't followed, so they appear neither among the files nor among the folders.
        auto st = it->symlink_status(sec);
        if (sec) continue;
        bool isDir = fs::is_directory(st);
        bool isFile = fs::is_regular_file(st);
        if ((wantDirs && isDir) || (!wantDirs && isFile))
            out.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

std::vector<std::string> ListFiles(const std::string& dir) {
    return List(dir, false);
}
std::vector<std::string> ListDirectories(const std::string& dir) {
    return List(dir, true);
}

std::string Join(std::string_view dir, std::string_view name) {
    // With no folder the name is returned as it is, leading slash included. Otherwise leading
    // slashes are dropped: "/a/" and "/b" give "/a/b".
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    if (out.back() != '/') out += '/';
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    out += name;
    return out;
}

std::string FileName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileNameWithoutExtension(std::string_view path) {
    std::string name = FileName(path);
    // "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DirectoryName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    // "file" gives "", which WriteAtomic reads as the current folder; "/file" gives "/", where
    // cutting at the slash would leave nothing.
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

}  // namespace engine::files
