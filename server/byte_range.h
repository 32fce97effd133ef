#pragma once
// The Range header of a GET: which bytes of a file of known size are sent.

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

// A single byte range is honoured, its end clamped to the file. A header that names another
// unit or asks for several ranges is ignored and the whole file is sent, as HTTP allows. A
// range that starts at or past the end (also one too large for 64 bits), a backwards or
// malformed one, and an empty suffix are unsatisfiable (nginx answers these with 416 too).
RangeAnswer AnswerRange(std::string_view header, std::uint64_t size);

}  // namespace server
