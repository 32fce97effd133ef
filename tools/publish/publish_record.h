#pragma once
// What a run published, kept in the content folder (hidden, so the server never serves it): for
// each file the recipe it was made from and its size and modification time when written. A later
// run keeps a file whose recipe is unchanged and which nobody touched since, without making it
// again.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace publish {

inline constexpr std::string_view kRecordFile = ".spherecast-publish.json";
// Raised when the files made from the same sources change (the thumbnail's look, say).
inline constexpr int kRecipeVersion = 1;

struct RecordedFile {
    std::string recipe;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds of the file clock
};

struct PublishRecord {
    std::map<std::string, RecordedFile> files;  // by path relative to the content folder
};

PublishRecord ReadRecord(const std::filesystem::path& content);
std::string RecordText(const PublishRecord& record);

// Size and modification time of a file; false when it is not a regular file.
bool Stat(const std::filesystem::path& file, std::int64_t& size, std::int64_t& modified);

// A short stable digest of text (FNV-1a, 64 bits, in hex).
std::string Digest(std::string_view text);

}  // namespace publish
