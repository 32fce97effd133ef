/*
 * Reads and writes the JSON record of what a run published, and supplies the file stamps and
 * digests it is built from. A record that cannot be used reads as an empty one, which makes the
 * publisher build its files again.
 */
#include "tools/publish/publish_record.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace publish {

PublishRecord ReadRecord(const std::filesystem::path& content) {
    PublishRecord record;
    std::ifstream in(content / kRecordFile);
    if (!in) return record;
    // Parsing without exceptions: bad JSON gives a discarded value, which is not an object and so
    // fails the next test.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || json.value("recipe_version", 0) != kRecipeVersion) return record;
    const auto files = json.find("files");
    if (files == json.end() || !files->is_object()) return record;
    for (const auto& [path, entry] : files->items()) {
        if (!entry.is_object()) continue;
        RecordedFile file;
        file.recipe = entry.value("recipe", "");
        // A missing size or time becomes -1, which no file's size equals, so the entry never
        // counts as unchanged.
        file.size = entry.value("size", std::int64_t{-1});
        file.modified = entry.value("modified", std::int64_t{-1});
        record.files[path] = std::move(file);
    }
    return record;
}

std::string RecordText(const PublishRecord& record) {
    nlohmann::ordered_json json;
    json["recipe_version"] = kRecipeVersion;
    json["files"] = nlohmann::ordered_json::object();
    for (const auto& [path, file] : record.files) {
        json["files"][path] = {
            {"recipe", file.recipe}, {"size", file.size}, {"modified", file.modified}};
    }
    return json.dump(1) + "\n";
}

bool Stat(const std::filesystem::path& file, std::int64_t& size, std::int64_t& modified) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = st.st_size;
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::string Digest(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, so bytes above 127 are not sign-extended before the xor.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

}  // namespace publish
