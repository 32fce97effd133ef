/*
 * Drives one connection's input buffer through a two-phase state machine. Advance reads the head
 * until _inBody is set, then the body, and erases from _in what it has used, so the bytes left
 * over begin the next request. After Complete the caller has to call Next before reading on, since
 * that clears the body, the framing and the phase.
 */
#include "server/request_reader.h"

#include <algorithm>

namespace server {

RequestReader::Step RequestReader::Advance() {
    return _inBody ? ReadBody() : ReadHead();
}

void RequestReader::Next() {
    _request = HttpRequest{};
    _framing = BodyFraming{};
    _chunked.reset();
    _inBody = false;
    _refusal = 0;
}

RequestReader::Step RequestReader::ReadHead() {
    // Stray line ends between requests are allowed.
    std::size_t skip = _in.find_first_not_of("\r\n");
    _in.erase(0, skip == std::string::npos ? _in.size() : skip);
    if (_in.empty()) return Step::NeedMore;
    std::optional<std::size_t> end = FindHeadEnd(_in);
    if (!end) {
        bool lineOpen = _in.find('\n') == std::string::npos;
        // No newline yet means the request line is still open. The 64 bytes leave room for what
        // surrounds the target: with a limit of 1000, an open line of 1065 bytes is refused.
        if (lineOpen && _in.size() > _limits.maxTargetBytes + 64) return Refuse(414);
        if (_in.size() > _limits.maxHeadBytes) return Refuse(431);
        return Step::NeedMore;
    }
    if (*end > _limits.maxHeadBytes) return Refuse(431);
    int refusal = ParseRequestHead(std::string_view(_in).substr(0, *end), _limits.maxTargetBytes,
                                   _request, _framing);
    _in.erase(0, *end);
    if (refusal != 0) return Refuse(refusal);
    if (_framing.chunked) {
        _chunked = std::make_unique<ChunkedDecoder>(_limits.maxBodyBytes);
    } else if (_framing.contentLength > _limits.maxBodyBytes) {
        return Refuse(413);  // before a byte of the body is read
    } else if (_framing.contentLength == 0) {
        return Step::Complete;
    }
    _inBody = true;
    return Step::HeadDone;
}

RequestReader::Step RequestReader::ReadBody() {
    if (_chunked) {
        std::size_t consumed = 0;
        ChunkedDecoder::Status status = _chunked->Feed(_in, _request.body, consumed);
        _in.erase(0, consumed);
        switch (status) {
            case ChunkedDecoder::Status::NeedMore:
                return Step::NeedMore;
            case ChunkedDecoder::Status::Done:
                return Step::Complete;
            case ChunkedDecoder::Status::Malformed:
                return Refuse(400);
            case ChunkedDecoder::Status::TooLarge:
                return Refuse(413);
        }
        return Refuse(400);
    }
    // Cannot wrap below zero: body starts empty and take never exceeds wanted. For a length of 10
    // with 4 bytes stored, at most 6 more are taken, and the rest stays in _in.
    std::size_t wanted = static_cast<std::size_t>(_framing.contentLength) - _request.body.size();
    std::size_t take = std::min(wanted, _in.size());
    _request.body.append(_in, 0, take);
    _in.erase(0, take);
    return _request.body.size() == _framing.contentLength ? Step::Complete : Step::NeedMore;
}

}  // namespace server
