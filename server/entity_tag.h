#pragma once
// Entity tags for files, and the If-None-Match and If-Range checks against them.

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// A strong entity tag for a file, from its size and modification time: a file rewritten in
// place gets a new tag.
std::string EntityTagFor(std::uint64_t size, std::int64_t modifiedNanoseconds);

// If-None-Match: true when the header lists the tag (weak comparison) or is "*".
bool IfNoneMatchHits(std::string_view header, std::string_view tag);

// If-Range: true when the header holds exactly the tag. A date never holds, because the server
// sends no Last-Modified to compare it with.
bool IfRangeHolds(std::string_view header, std::string_view tag);

}  // namespace server
