#pragma once
// A chunked request body decoded as it arrives, within a size limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Decodes a chunked request body as its bytes arrive, and stops as soon as the decoded body
// would pass the limit, so an endless body is refused after at most the limit in memory.
class ChunkedDecoder {
  public:
    enum class Status { NeedMore, Done, Malformed, TooLarge };

    explicit ChunkedDecoder(std::size_t maxBodyBytes) : _max(maxBodyBytes) {}

    // Reads from input, appending chunk data to body; consumed tells how many bytes of input
    // were used (the rest belongs to the next request once Done).
    Status Feed(std::string_view input, std::string& body, std::size_t& consumed);

  private:
    enum class State {
        Size,
        Extension,
        SizeLineEnd,
        Data,
        DataCr,
        DataLf,
        TrailerStart,
        Trailer,
        FinalLf
    };
    State _state = State::Size;
    std::size_t _max;
    std::uint64_t _size = 0;
    int _digits = 0;
    std::uint64_t _remaining = 0;
    std::size_t _skipped = 0;  // extension and trailer bytes, which are bounded too
};

}  // namespace server
