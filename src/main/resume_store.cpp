/*
 * Remembers where each movie was left, as a small text file of one position per line. Load fills
 * the entries, Note updates them in memory, and nothing reaches the disk until Save. Entries run
 * from the oldest noted to the newest, an order the file keeps too, so trimming from the front
 * drops the movie untouched for longest.
 */
#include "main/resume_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace {

// Load compares the first line with this exactly, so changing it makes existing records be set
// aside.
constexpr std::string_view kHeader = "spherecast positions 1";

}  // namespace

std::string ResumeStore::DefaultPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    // A relative XDG_STATE_HOME is passed over in favour of HOME. With HOME=/h the result is
    // /h/.local/state/spherecast/positions.
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = engine::files::Join(home && home[0] ? home : "/tmp", ".local/state");
    }
    return engine::files::Join(engine::files::Join(base, "spherecast"), "positions");
}

void ResumeStore::Load() {
    _entries.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(_path, ec);
    // No file yet is the normal first run: the entries stay empty and nothing is logged.
    if (!fs::exists(status)) return;
    // Also drops entries already read, so a record is taken whole or not at all.
    auto setAside = [this](const std::string& why) {
        _entries.clear();
        engine::Log::Warning(engine::Fmt(
            "the movie positions in {0} are ignored ({1}); they are written anew", _path, why));
    };
    // Never opened unless it is a plain file of a sane size: a pipe would block, a device or a
    // huge file would only waste the start.
    if (!fs::is_regular_file(status)) return setAside("not a regular file");
    const int64_t size = engine::files::FileSize(_path);
    if (size > kMaxFileBytes)
        return setAside(engine::Fmt("{0} bytes, more than the record can hold", size));
    auto text = engine::files::ReadText(_path);
    if (!text) return setAside(text.error());
    std::istringstream in(text.value());
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return setAside("not a positions record");
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // "MILLISECONDS PATH", the path to the end of the line.
        const size_t space = line.find(' ');
        char* end = nullptr;
        // The number must end exactly at the first space: "5000 /v/a b.mp4" gives 5000 and "/v/a
        // b.mp4", while "50x0 /v/a.mp4" is refused.
        const long long ms = space == std::string::npos ? -1 : std::strtoll(line.c_str(), &end, 10);
        if (space == std::string::npos || end != line.c_str() + space || ms < 0 ||
            space + 1 >= line.size() || line[space + 1] != '/') {
            return setAside("a broken line");
        }
        std::string movie = line.substr(space + 1);
        // For a path listed twice the later line wins and takes the later place.
        std::erase_if(_entries, [&](const auto& e) { return e.first == movie; });
        _entries.emplace_back(std::move(movie), ms);
    }
    while (_entries.size() > kMaxEntries) _entries.erase(_entries.begin());
}

// Paths are compared as plain text, so a movie is found only under the spelling it was noted with.
std::optional<int64_t> ResumeStore::Find(const std::string& movie) const {
    for (const auto& [path, ms] : _entries) {
        if (path == movie) return ms;
    }
    return std::nullopt;
}

// Returns true when a position was stored or an old one removed, false when the entries are
// unchanged. The movie needs an absolute path: Load treats a line whose path does not start with
// '/' as broken and drops the whole record.
bool ResumeStore::Note(const std::string& movie, int64_t positionMs, int64_t durationMs) {
    // A name with a line break could not be read back; such a file is simply not remembered.
    if (movie.empty() || movie.find('\n') != std::string::npos) return false;
    // Positions near the start or the end are not worth resuming, and neither is one in a movie
    // whose duration is unknown (0).
    const bool keep =
        durationMs > 0 && positionMs > kKeepAfterMs && positionMs < durationMs - kForgetBeforeEndMs;
    const size_t before = _entries.size();
    // Removing first lets the new entry go to the back as the newest, and forgets a movie that is
    // no longer to be kept.
    std::erase_if(_entries, [&](const auto& e) { return e.first == movie; });
    if (!keep) return _entries.size() != before;
    _entries.emplace_back(movie, positionMs);
    while (_entries.size() > kMaxEntries) _entries.erase(_entries.begin());
    return true;
}

bool ResumeStore::Save() const {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [path, ms] : _entries) text += engine::Fmt("{0} {1}\n", ms, path);
    const std::string folder = engine::files::DirectoryName(_path);
    auto made = engine::files::CreateDirectories(folder);
    // A folder that could not be made passes its error on, so the one check below covers both
    // steps. Mode 0600 lets only the owner read what was watched.
    auto written = made ? engine::files::WriteAtomic(_path, text, 0600) : made;
    if (!written) {
        engine::Log::Warning(
            engine::Fmt("cannot keep the movie positions in {0}: {1}", _path, written.error()));
        return false;
    }
    return true;
}

// Rounds down to whole seconds and shows hours only when there are some: 3723000 gives "1:02:03",
// 65999 gives "1:05", and a negative time gives "0:00".
std::string ClockText(int64_t ms) {
    const int64_t s = std::max<int64_t>(0, ms) / 1000;
    const int64_t h = s / 3600, m = s / 60 % 60, sec = s % 60;
    char buf[32];
    if (h > 0) {
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h),
                      static_cast<long long>(m), static_cast<long long>(sec));
    } else {
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(m),
                      static_cast<long long>(sec));
    }
    return buf;
}
