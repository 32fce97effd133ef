#pragma once
// Where each movie file was left: one small record file of absolute paths and positions, newest
// last, at most kMaxEntries (the oldest go first). A file that cannot be read as one (broken,
// huge, not a regular file) is set aside with one warning and written anew on the next save;
// nothing about it ever stops a movie from playing.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ResumeStore {
  public:
    static constexpr size_t kMaxEntries = 500;
    // Bigger than kMaxEntries entries of the longest paths could make: not ours.
    static constexpr int64_t kMaxFileBytes = 4 * 1024 * 1024;
    // A position is kept once past the first minute, unless within the last half minute.
    static constexpr int64_t kKeepAfterMs = 60'000;
    static constexpr int64_t kForgetBeforeEndMs = 30'000;

    // $XDG_STATE_HOME/spherecast/positions (~/.local/state/spherecast/positions).
    static std::string DefaultPath();

    explicit ResumeStore(std::string path) : _path(std::move(path)) {}
    // Reads the record file once; missing is empty.
    void Load();
    std::optional<int64_t> Find(const std::string& movie) const;
    // Keeps or forgets the movie's position by the rule above; true when the record changed.
    bool Note(const std::string& movie, int64_t positionMs, int64_t durationMs);
    // Writes the records atomically (the folder is made when missing); false with a warning
    // logged when it cannot.
    bool Save() const;

    const std::vector<std::pair<std::string, int64_t>>& entries() const { return _entries; }
    const std::string& path() const { return _path; }

  private:
    std::string _path;
    std::vector<std::pair<std::string, int64_t>> _entries;  // oldest first
};

// "12:34", or "1:02:03" past an hour.
std::string ClockText(int64_t ms);
