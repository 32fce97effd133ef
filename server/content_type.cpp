/*
 * Picks a media type by looking up the lower-cased last extension of a file name in a fixed table,
 * without opening the file.
 */
#include "server/content_type.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace server {

std::string ContentTypeFor(const std::filesystem::path& file) {
    // The count must equal the number of rows. A larger one would add empty pairs, and a file
    // without an extension would match those and get an empty type.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
        {".json", "application/json; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".mp4", "video/mp4"},
        {".zip", "application/zip"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".wav", "audio/wav"},
    }};
    std::string extension = file.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [known, type] : kTypes) {
        if (extension == known) return std::string(type);
    }
    return "application/octet-stream";
}

}  // namespace server
