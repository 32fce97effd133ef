/*
 * Turns the chunked form of a body back into plain bytes with a state machine that looks at one
 * byte at a time, so the input may be cut anywhere between calls. A normal chunk runs through
 * Size, SizeLineEnd, Data, DataCr and DataLf, then back to Size; a size of zero leads through the
 * trailer lines to Done. State and counters stay in the decoder between calls, so the caller
 * passes the same body string each time and drops the consumed bytes first.
 */
#include "server/chunked_body.h"

#include <algorithm>

namespace server {
namespace {

// One allowance for the whole body, not for each chunk, because _skipped is not reset between
// chunks.
constexpr std::size_t kMaxSkipped = 4096;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

ChunkedDecoder::Status ChunkedDecoder::Feed(std::string_view input, std::string& body,
                                            std::size_t& consumed) {
    std::size_t at = 0;
    auto result = [&](Status status) {
        consumed = at;
        return status;
    };
    while (at < input.size()) {
        char c = input[at];
        switch (_state) {
            case State::Size: {
                int digit = HexDigit(c);
                // Digits build the size from the left: "1a" gives 1, then 1 * 16 + 10 = 26.
                // Fifteen hex digits fill 60 bits, so _size cannot overflow, and leading zeros
                // count towards the fifteen.
                if (digit >= 0) {
                    // A size beyond the limit is refused before any of its data is read.
                    if (++_digits > 15) return result(Status::TooLarge);
                    _size = _size * 16 + static_cast<std::uint64_t>(digit);
                    if (_size > _max) return result(Status::TooLarge);
                    ++at;
                    break;
                }
                if (_digits == 0) return result(Status::Malformed);
                if (c == ';' || c == ' ' || c == '\t') {
                    _state = State::Extension;
                } else if (c == '\r') {
                    _state = State::SizeLineEnd;
                } else if (c == '\n') {
                    _state = State::SizeLineEnd;
                    continue;  // handled as the line end below
                } else {
                    return result(Status::Malformed);
                }
                ++at;
                break;
            }
            case State::Extension:
                // Only the line feed ends an extension; a carriage return before it is skipped
                // like the other bytes.
                if (c == '\n') {
                    _state = State::SizeLineEnd;
                    continue;
                }
                if (++_skipped > kMaxSkipped) return result(Status::Malformed);
                ++at;
                break;
            case State::SizeLineEnd:
                if (c != '\n') return result(Status::Malformed);
                ++at;
                // With a limit of 16384 and 10000 bytes decoded, a chunk of 7000 passes the check
                // on its digits but is refused here, as 17000 is too much.
                if (_size == 0) {
                    _state = State::TrailerStart;
                } else if (body.size() + _size > _max) {
                    return result(Status::TooLarge);
                } else {
                    _remaining = _size;
                    _state = State::Data;
                }
                _size = 0;
                _digits = 0;
                break;
            case State::Data: {
                std::size_t take = static_cast<std::size_t>(
                    std::min<std::uint64_t>(_remaining, input.size() - at));
                body.append(input.substr(at, take));
                at += take;
                _remaining -= take;
                if (_remaining == 0) _state = State::DataCr;
                break;
            }
            case State::DataCr:
                if (c == '\r') {
                    _state = State::DataLf;
                    ++at;
                    break;
                }
                // A bare line feed after the data is accepted too: the same byte is looked at
                // again in DataLf.
                _state = State::DataLf;
                continue;
            case State::DataLf:
                if (c != '\n') return result(Status::Malformed);
                ++at;
                _state = State::Size;
                break;
            case State::TrailerStart:
                // This is the first byte of a line, so a line end here means an empty line, which
                // closes the body.
                ++at;
                if (c == '\n') return result(Status::Done);
                _state = c == '\r' ? State::FinalLf : State::Trailer;
                break;
            case State::Trailer:
                if (++_skipped > kMaxSkipped) return result(Status::Malformed);
                ++at;
                if (c == '\n') _state = State::TrailerStart;
                break;
            case State::FinalLf:
                if (c != '\n') return result(Status::Malformed);
                ++at;
                return result(Status::Done);
        }
    }
    // The input is used up here, so consumed equals its full size.
    return result(Status::NeedMore);
}

}  // namespace server
