#pragma once

#include <cstdint>
#include <string_view>

namespace server {

// How a file of a known size answers a Range header.
struct RangeAnswer {
    enum class Kind { Whole, Partial, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;   // first byte sent
    std::uint64_t length = 0;  // bytes sent
};

// A single byte range is honoured; a header that is malformed, names another unit or asks for
// several ranges is ignored and the whole file is sent, as HTTP allows. A range starting at or
// past the end of the file is unsatisfiable.
RangeAnswer AnswerRange(std::string_view header, std::uint64_t size);

}  // namespace server
